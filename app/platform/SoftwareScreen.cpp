#include "app/platform/SoftwareScreen.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace zoetra {

bool isSoftwareRenderer(std::string_view renderer)
{
    std::string lower(renderer);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 4> rasterisers{"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    return std::ranges::any_of(rasterisers,
                               [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool screenDrawnInSoftware()
{
    static const bool software = [] {
        QOpenGLContext context;
        QOffscreenSurface surface;
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface))
            return true;
        const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        const bool rasterised = !renderer || isSoftwareRenderer(renderer);
        context.doneCurrent();
        return rasterised;
    }();
    return software;
}

void drawWebViewsInSoftware()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace zoetra
