#pragma once
// The built-in book's screen: which level is shown, and its pages (the
// fixed ones of the book after the pages made here on request, newest
// first). Pages made stay while the screen does.
#include "framework/controller.h"
#include "framework/observable.h"
#include "painter/generator/page_spec.h"

#include <QHash>
#include <QList>

class MadeForYouController : public Controller {
    Q_OBJECT
public:
    MadeForYouController();

    Rx<int> &level() { return m_level; }
    PageLevel currentLevel() const { return PageLevel(m_level.value()); }
    void setLevel(PageLevel level);
    // The pages shown for the current level.
    RxList<PageSpec> &pages() { return m_pages; }

    // A fresh page of the current level, put first; returned to be opened.
    PageSpec newPage();
    // A fresh page like `spec` (its kind and level, another seed), put first
    // in its level's pages, which are shown.
    PageSpec moreLike(const PageSpec &spec);

private:
    void show();
    Rx<int> m_level{int(PageLevel::Simple)};
    RxList<PageSpec> m_pages;
    QHash<int, QList<PageSpec>> m_made;
};
