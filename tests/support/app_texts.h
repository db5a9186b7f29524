#pragma once
// The app's own texts, for tests of its screens (a file of its own: only
// the tests that link the app pull it in).
namespace TestSupport {
// The app's translation table in place, English current and as fallback.
void useAppTextsInEnglish();
} // namespace TestSupport
