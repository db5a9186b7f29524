// Every diagnostic category is named kelvory.<layer>.<area> and writes only
// warnings and errors until QT_LOGGING_RULES enables more. The categories are
// read through a filter, as Qt registers them, so that the check covers
// whatever the process has registered, not only the list of one file.
#include "logging/log_categories.h"

#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
// Everything is off by default, so a name that s_seen lacks reads as "warnings off" and fails the
// check.
struct Levels {
    bool debug = false, info = false, warning = false, critical = false;
};

// Filled by record() while categories register, then read by the data function, which makes one
// row for each name.
QMap<QString, Levels> s_seen;
QLoggingCategory::CategoryFilter s_previous = nullptr;

void record(QLoggingCategory *category)
{
    // The former filter sets the levels, so it has to run before they are read. While
    // installFilter() is still running s_previous is null, and categories registered earlier keep
    // the levels they already have.
    if (s_previous)
        s_previous(category);
    const QString name = QString::fromLatin1(category->categoryName());
    if (name.startsWith(QLatin1String("kelvory")))
        s_seen[name] = {category->isDebugEnabled(), category->isInfoEnabled(), category->isWarningEnabled(),
                        category->isCriticalEnabled()};
}

} // namespace

class TestLogCategories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QString());
        s_previous = QLoggingCategory::installFilter(record);
        // Calling the function creates its category on first use, which sends it through record().
        for (LogCategories::Category category : LogCategories::all())
            category();
        QVERIFY(s_seen.size() >= LogCategories::all().size());
    }
    void cleanupTestCase() { QLoggingCategory::installFilter(s_previous); }

    void oneCategoryPerName()
    {
        // Names are gathered anew here because s_seen, a map, would merge two categories of one
        // name.
        QSet<QString> names;
        for (LogCategories::Category category : LogCategories::all()) {
            const QString name = QString::fromLatin1(category().categoryName());
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
    }

    void namedByLayerAndWarningByDefault_data()
    {
        QTest::addColumn<QString>("name");
        // Relies on initTestCase() having filled s_seen; QTest runs it before any data function.
        for (auto it = s_seen.cbegin(); it != s_seen.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void namedByLayerAndWarningByDefault()
    {
        QFETCH(QString, name);
        // For example, "kelvory.app.print_job" matches, while "kelvory.app.Print" and
        // "kelvory.app.print.job" do not.
        static const QRegularExpression form(
            QStringLiteral("^kelvory\\.(framework|painter|platform|app|tools)\\.[a-z][a-z0-9_]*$"));
        const Levels levels = s_seen.value(name);
        // Collected first, so that one failure tells everything wrong with the category.
        QStringList problems;
        if (!form.match(name).hasMatch())
            problems << QStringLiteral("not kelvory.<layer>.<area>");
        if (levels.debug || levels.info)
            problems << QStringLiteral("information or debug lines on by default");
        if (!levels.warning || !levels.critical)
            problems << QStringLiteral("warnings off by default");
        QVERIFY2(problems.isEmpty(),
                 qPrintable(name + QStringLiteral(": ") + problems.join(QStringLiteral(", "))));
    }
};

// No window is needed, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestLogCategories)
#include "tst_log_categories.moc"
