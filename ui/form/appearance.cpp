#include "ui/form/appearance.h"

#include <QFont>
#include <QStringList>

namespace appearance {

void mapFontFamilies()
{
    // Substitutes apply only where the family itself is not installed, so a system
    // that has the original fonts keeps them. Kai for Kai, Hei for Hei: the captions
    // keep their brush-written and bold sans styles.
    QFont::insertSubstitutions(kKaiFamily,
        {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"), QStringLiteral("KaiTi"),
            QStringLiteral("STKaiti")});
    QFont::insertSubstitutions(kHeiFamily,
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Heiti SC")});
    // Where no Song face is installed, a narrow sans keeps the result line inside its field.
    QFont::insertSubstitutions(kSongFamily,
        {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Arimo")});
    QFont::insertSubstitutions(kArialFamily, {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

} // namespace appearance
