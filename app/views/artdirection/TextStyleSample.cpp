#include "app/views/artdirection/TextStyleSample.hpp"

#include "app/views/kit/fonts/FontWeights.hpp"
#include "app/views/kit/BrandFonts.hpp"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace zoetra::textStyleSample {
namespace {

/// Digits with at most one point, at least one digit: "12", "1.5", ".5", "5.".
std::optional<double> decimalNumber(const QString& run)
{
    if (run.count(QLatin1Char('.')) > 1 || run.count(QLatin1Char('.')) == run.size())
        return std::nullopt;
    bool ok = false;
    const double value = run.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

double specimenSize(const QString& size)
{
    qsizetype length = 0;
    while (length < size.size() && (size[length].isNumber() || size[length] == QLatin1Char('.')))
        ++length;
    const std::optional<double> number = decimalNumber(size.left(length));
    if (!number)
        return 44;
    return std::clamp(*number / 2.6, 22.0, 56.0);
}

QFont specimenFont(const QString& family, double cssWeight, const QString& size)
{
    QFont font = brand::systemFont(specimenSize(size), fontWeights::qtWeight(cssWeight));
    font.setFamilies(QStringList{family});
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    return font;
}

QFont sentenceFont(const QString& family, double cssWeight)
{
    QFont font = brand::systemFont(sentenceSize, fontWeights::qtWeight(cssWeight));
    font.setFamilies(QStringList{family});
    return font;
}

} // namespace zoetra::textStyleSample
