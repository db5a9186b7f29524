#pragma once
// Every text shown in more than one language, by key, in English ("en_US")
// and Vietnamese ("vi_VN").
#include "framework/translation_service.h"

#include <QStringList>

class AppTranslation {
public:
    // Built anew on each call.
    TranslationTable keys() const;
    // Every key, in table order.
    static QStringList keyOrder();
};
