#pragma once
// The colour dialog's texts beyond its first ones: the palettes and the
// names of their colours, the hex field and the harmonies, in English and
// Vietnamese. Part of the one translation table (AppTranslation).
#include <QMap>
#include <QString>
#include <QStringList>

namespace ColourTexts {
// Adds the texts to the two languages' tables.
void addTo(QMap<QString, QString> &en, QMap<QString, QString> &vi);
// The keys, in table order.
QStringList keyOrder();
} // namespace ColourTexts
