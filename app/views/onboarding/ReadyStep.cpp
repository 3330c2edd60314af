#include "app/views/onboarding/ReadyStep.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/FocusedButton.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/onboarding/Entrance.hpp"
#include "app/views/onboarding/FloatingMark.hpp"
#include "app/views/onboarding/PermissionsPlan.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace zoetra {
namespace {

constexpr double ringPeriod = 2.2;
constexpr double ringStagger = 0.7;
constexpr double ringSide = 120;
constexpr int ringCount = 3;
constexpr double ringLargestScale = 2.4;
constexpr int ringsPlaceHeight = 190;
/// Where the step stands with motion reduced: everything has come in and the
/// three rings are spread out at different sizes.
constexpr double settledMoment = 3.0;

/// The ease-out of the rings: fast at first, slowing to a stop.
double easeOut(double progress) { return 1 - std::pow(1 - progress, 3); }

} // namespace

/// The rings pulsing out from behind the mark, over the whole square that the
/// largest one needs, lying under the step's texts and buttons.
class ReadyStep::Rings : public QWidget {
public:
    explicit Rings(ReadyStep& step) : QWidget(&step), step_(step)
    {
        const int side = static_cast<int>(std::ceil(ringSide * ringLargestScale)) + 2;
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        lower();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        for (int index = 0; index < ringCount; ++index) {
            const Ring ring = ringAt(index, step_.elapsed());
            const double side = ringSide * ring.scale;
            painter.setOpacity(ring.opacity);
            painter.setPen(QPen(brand::lime(), 1.5 * ring.scale));
            painter.setBrush(Qt::NoBrush);
            const double inset = 0.75 * ring.scale;
            painter.drawEllipse(QRectF(centre.x() - side / 2 + inset, centre.y() - side / 2 + inset,
                                       side - 2 * inset, side - 2 * inset));
        }
    }

private:
    const ReadyStep& step_;
};

ReadyStep::Ring ReadyStep::ringAt(int index, double seconds)
{
    const double since = seconds - index * ringStagger;
    if (since < 0)
        return {};
    const double progress = easeOut(std::fmod(since, ringPeriod) / ringPeriod);
    return {0.5 * (1 - progress), 0.6 + (ringLargestScale - 0.6) * progress};
}

ReadyStep::ReadyStep(const std::string& agentName, const std::string& modelLabel, ReferenceClock clock,
                     QWidget* parent)
    : QWidget(parent), now_(std::move(clock)), ringsPlace_(new QWidget), rings_(new Rings(*this)),
      mark_(new FloatingMark(96, now_, rings_)),
      line_(plainLabel(brand::systemFont(14.5), brand::withOpacity(Qt::white, 0.58),
                       QString::fromStdString(permissionsPlan::readyLine(agentName, modelLabel)))),
      sample_(new Button(Button::Kind::ghost, QStringLiteral("Explore the sample"))),
      firstVideo_(new Button(Button::Kind::brand, QStringLiteral("Make my first video"), Button::Size::large))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch();
    ringsPlace_->setFixedHeight(ringsPlaceHeight);
    column->addWidget(ringsPlace_);

    QFont titleFont = brand::systemFont(44, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -1.6);
    column->addSpacing(18);
    column->addWidget(plainLabel(titleFont, Qt::white, QString::fromUtf8(title)), 0, Qt::AlignHCenter);

    line_->setWordWrap(true);
    line_->setAlignment(Qt::AlignHCenter);
    line_->setFixedWidth(500);
    // The lines wrap within the width; the step never gives up one of them.
    line_->setFixedHeight(line_->heightForWidth(500));
    column->addSpacing(12);
    column->addWidget(line_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(sample_);
    firstVideo_->setTrailingSymbol(QStringLiteral("arrow.right"));
    buttons->addWidget(firstVideo_);
    buttons->addStretch();
    column->addSpacing(30);
    column->addLayout(buttons);
    column->addStretch();

    connect(sample_, &QAbstractButton::clicked, this, [this] { emit start(false); });
    connect(firstVideo_, &QAbstractButton::clicked, this, [this] { emit start(true); });
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Return presses the button the keyboard is on ("Explore the sample"), else starts the first video.
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (!focusedButton::click(*this))
                emit start(true);
        });
    }
    clock_.setInterval(16);
    connect(&clock_, &QTimer::timeout, this, &ReadyStep::advance);
    advance();
}

QString ReadyStep::line() const { return line_->text(); }

QRect ReadyStep::ringsArea() const { return rings_->geometry(); }

QRect ReadyStep::ringsPlace() const { return ringsPlace_->geometry(); }

double ReadyStep::elapsed() const
{
    // With motion reduced the step stands as it is once settled, rings included.
    if (motion::reduced())
        return settledMoment;
    return shownAt_ ? now_() - *shownAt_ : 0;
}

void ReadyStep::showEvent(QShowEvent*)
{
    if (!shownAt_)
        shownAt_ = now_();
    if (!motion::reduced())
        clock_.start();
    advance();
}

void ReadyStep::hideEvent(QHideEvent*) { clock_.stop(); }

void ReadyStep::resizeEvent(QResizeEvent*)
{
    layout()->activate();
    QRect square = rings_->rect();
    square.moveCenter(ringsPlace_->geometry().center());
    rings_->move(square.topLeft());
}

void ReadyStep::advance()
{
    // The mark springs from half its size to its size once the step appears.
    const double grown = shownAt_ ? motion::springProgress(elapsed(), 0.8, 0.5) : 0;
    entrance::Look look;
    look.scale = 0.5 + 0.5 * grown;
    mark_->setEntrance(look);
    const QSize markSize = mark_->sizeHint();
    mark_->setGeometry((rings_->width() - markSize.width()) / 2, (rings_->height() - markSize.height()) / 2,
                       markSize.width(), markSize.height());
    rings_->update();
}

} // namespace zoetra
