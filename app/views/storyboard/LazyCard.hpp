#pragma once

#include <QWidget>

#include <functional>

namespace zoetra {

/// A place in the board's grid whose card is built only once the place comes
/// into view, so a long storyboard costs only the cards on screen. Until then
/// it stands for a card of `placeholderHeight`, which keeps the grid's length
/// and scrolling close to what the built cards will give.
///
///   auto* place = new LazyCard([&] { return new StoryboardCard(concerns, sceneId); });
///   if (inView) place->build();
class LazyCard : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<QWidget*()>;

    /// About the height of a card with empty fields.
    static constexpr int placeholderHeight = 330;

    explicit LazyCard(Build build, QWidget* parent = nullptr);

    /// Builds the card, once.
    void build();
    /// The built card, or null.
    QWidget* content() const { return content_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    Build build_;
    QWidget* content_ = nullptr;
};

} // namespace zoetra
