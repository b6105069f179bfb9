#include "app_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <map>
#include <utility>

namespace {

// A picture drawn from its SVG only when a size of it is asked for, and once
// per size and state. Drawn in advance, every start would pay for sizes that
// are never shown; through Qt's icon plugins, a desktop that lacks them
// would show nothing.
class ScalableIconEngine : public QIconEngine {
  public:
    explicit ScalableIconEngine(QString resource) : resource_(std::move(resource)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const auto key =
            std::make_pair(std::make_pair(size.width(), size.height()), static_cast<int>(mode));
        if (const auto found = drawn_.find(key); found != drawn_.end()) {
            return found->second;
        }
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QSvgRenderer renderer(resource_);
        if (renderer.isValid()) {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            // Greyed out or selected as every other picture of the style.
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        (void)state;
        drawn_.emplace(key, picture);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QIconEngine* clone() const override { return new ScalableIconEngine(*this); }

    QString key() const override { return QStringLiteral("KolvaroScalable"); }

  private:
    QString resource_;
    std::map<std::pair<std::pair<int, int>, int>, QPixmap> drawn_;
};

QIcon Scalable(const QString& resource) {
    return QIcon(new ScalableIconEngine(resource));
}

}  // namespace

QIcon KolvaroIcon() {
    // No list of sizes: the window system glue then asks for the usual ones
    // (16 to 128 pixels), and the desktop takes larger ones from the
    // installed icon.
    return Scalable(QStringLiteral(":/kolvaro.svg"));
}

QIcon ButtonGlyph(const char* name) {
    const QString glyphName = QLatin1String(name);
    // hicolor is the theme every desktop falls back to; it holds programs'
    // icons, not the pictures of actions. Without a theme of its own the
    // desktop has no glyphs to offer, and looking through hicolor's folders
    // for them costs every start several milliseconds for nothing.
    const QString theme = QIcon::themeName();
    if (!theme.isEmpty() && theme != QLatin1String("hicolor")) {
        QIcon themed = QIcon::fromTheme(glyphName);
        if (!themed.isNull() && !themed.availableSizes().isEmpty()) {
            return themed;
        }
    }
    return Scalable(QStringLiteral(":/glyphs/") + glyphName + QStringLiteral(".svg"));
}
