#pragma once
// What names a generated page: its kind, its detail level and its seed. The
// same spec makes the same page, byte for byte, on every run and machine,
// so its ids are stable: a text id ("gen-mandala-2-1234") and the numeric id
// drafts are stored under.
#include <QString>
#include <QtGlobal>
#include <optional>

enum class PageKind : quint8 { Mandala, Pattern, Shapes };
// Simple: large regions and thick lines, for a young child; Intricate: fine
// detail for an adult.
enum class PageLevel : quint8 { Simple = 1, Medium = 2, Intricate = 3 };

struct PageSpec {
    PageKind kind = PageKind::Mandala;
    PageLevel level = PageLevel::Simple;
    quint32 seed = 0;

    // "gen-<kind>-<level>-<seed>", e.g. "gen-mandala-2-1234".
    QString idText() const;
    static std::optional<PageSpec> fromIdText(QStringView text);

    // The id drafts are kept under. Catalog pages have positive ids and
    // pages from files hashed negative ones; generated pages take negative
    // ids of a band of their own, which tells them apart and gives the spec
    // back.
    qint64 pageId() const;
    static std::optional<PageSpec> fromPageId(qint64 id);
    static bool isGeneratedId(qint64 id) { return fromPageId(id).has_value(); }

    // "mandala", "pattern", "shapes".
    static QString kindName(PageKind kind);
    static std::optional<PageKind> kindFromName(QStringView name);

    bool operator==(const PageSpec &other) const = default;
};

inline constexpr PageKind allPageKinds[] = {PageKind::Mandala, PageKind::Pattern, PageKind::Shapes};
inline constexpr PageLevel allPageLevels[] = {PageLevel::Simple, PageLevel::Medium, PageLevel::Intricate};
