#include "app/views/window/ErrorLine.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/IconButton.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace zoetra {

ErrorLine::ErrorLine(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), label_(new QLabel(this)),
      close_(new IconButton(QStringLiteral("xmark"), QStringLiteral("Dismiss"), this))
{
    setAutoFillBackground(true);
    QPalette tinted = palette();
    tinted.setColor(QPalette::Window, QColor(255, 235, 234));
    tinted.setColor(QPalette::WindowText, semantic::red());
    setPalette(tinted);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(brand::systemFont(12));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setWordWrap(true);
    close_->setInk(semantic::red());
    close_->setSymbolSize(10);
    close_->setToolTip(QStringLiteral("Dismiss"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 6, 4);
    row->addWidget(label_, 1);
    row->addWidget(close_);
    connect(close_, &IconButton::clicked, this, &ErrorLine::dismiss);
    const EditHistory& history = model_.editHistory();
    connect(&history, &EditHistory::errorChanged, this,
            [this, &history] { showFailure(Source::history, history.error()); });
    connect(&model_.notices(), &Notices::toolErrorChanged, this,
            [this] { showFailure(Source::tool, model_.notices().toolError()); });
    connect(&model_.notices(), &Notices::desktopErrorChanged, this,
            [this] { showFailure(Source::desktop, model_.notices().desktopError()); });
    setVisible(false);
    if (model_.notices().toolError())
        showFailure(Source::tool, model_.notices().toolError());
    if (history.error())
        showFailure(Source::history, history.error());
}

QString ErrorLine::text() const { return isHidden() ? QString() : label_->text(); }

void ErrorLine::showFailure(Source source, const std::optional<std::string>& failure)
{
    if (failure) {
        shown_ = source;
        label_->setText(QString::fromStdString(*failure));
        setVisible(true);
    } else if (source == shown_) {
        setVisible(false);
    }
}

void ErrorLine::dismiss()
{
    setVisible(false);
    switch (shown_) {
    case Source::history:
        model_.editHistory().dismissError();
        return;
    case Source::tool:
        model_.notices().dismissToolError();
        return;
    case Source::desktop:
        model_.notices().dismissDesktopError();
        return;
    }
}

} // namespace zoetra
