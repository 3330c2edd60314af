#include "app/views/kit/fonts/FontWeights.hpp"

#include <cmath>

namespace zoetra::fontWeights {

const std::array<Row, 9> rows = {{
    {100, "Thin"},
    {200, "Extra Light"},
    {300, "Light"},
    {400, "Regular"},
    {500, "Medium"},
    {600, "Semibold"},
    {700, "Bold"},
    {800, "Heavy"},
    {900, "Black"},
}};

QString name(double css)
{
    const Row* best = &rows.front();
    for (const Row& row : rows)
        if (std::abs(row.css - css) < std::abs(best->css - css))
            best = &row;
    return QString::fromLatin1(best->name);
}

QFont::Weight qtWeight(double css)
{
    struct Band {
        double below;
        QFont::Weight weight;
    };
    static constexpr Band bands[] = {
        {150, QFont::Thin},   {250, QFont::ExtraLight}, {350, QFont::Light},
        {450, QFont::Normal}, {550, QFont::Medium},     {650, QFont::DemiBold},
        {750, QFont::Bold},   {850, QFont::ExtraBold},
    };
    for (const Band& band : bands)
        if (css < band.below)
            return band.weight;
    return QFont::Black;
}

} // namespace zoetra::fontWeights
