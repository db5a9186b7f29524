/*
 * Rebuilds the shown list from two sources, the pages made here and the book's fixed ones. show()
 * reads the level and the made pages, so both are updated before it runs.
 */
#include "app/modules/made_for_you/controllers/made_for_you_controller.h"

#include "app/modules/made_for_you/made_for_you_book.h"

MadeForYouController::MadeForYouController()
{
    show();
}

void MadeForYouController::setLevel(PageLevel level)
{
    m_level = int(level);
    show();
}

void MadeForYouController::show()
{
    m_pages.assign(m_made.value(m_level.value()) + MadeForYouBook::pages(currentLevel()));
}

PageSpec MadeForYouController::newPage()
{
    const QList<PageSpec> &made = m_made[m_level.value()];
    // The pointer is used before the prepend below, which may move the list's elements.
    const PageSpec spec = MadeForYouBook::newPage(currentLevel(), made.isEmpty() ? nullptr : &made.first());
    m_made[m_level.value()].prepend(spec);
    show();
    return spec;
}

PageSpec MadeForYouController::moreLike(const PageSpec &like)
{
    const PageSpec spec = MadeForYouBook::moreLike(like);
    // Stored before setLevel(), whose show() then already includes it.
    m_made[int(spec.level)].prepend(spec);
    setLevel(spec.level);
    return spec;
}
