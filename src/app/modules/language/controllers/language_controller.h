#pragma once
#include "framework/controller.h"

#include <QLocale>

// Switches the application's language and stores the choice; the only
// writer of the stored preference.
class LanguageController : public Controller {
    Q_OBJECT
public:
    LanguageController() = default;

    // Logs, switches every screen's texts, stores the language code, then
    // goes back. Returns the store's answer (false when nothing was stored).
    bool updateLanguageMode(const QLocale &locale);
};
