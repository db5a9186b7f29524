/*
 * Builds the table that ties a route's name to a function making its view and to the binding that
 * registers the controllers the view needs. The two halves of a row come into being at different
 * times: the binding object is made together with the list, while the view waits until its
 * function is called, so building the table creates no widget. The binding has to run before the
 * view, because a view that looks up a type nobody registered gets DependencyNotFound.
 */
#include "app/routes/app_pages.h"

#include "app/modules/home/bindings/home_binding.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/book_detail/bindings/book_detail_binding.h"
#include "app/modules/book_detail/views/book_detail_view.h"
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/newest_image/bindings/newest_image_binding.h"
#include "app/modules/newest_image/views/newest_image_view.h"
#include "app/modules/popular_image/bindings/popular_image_binding.h"
#include "app/modules/popular_image/views/popular_image_view.h"
#include "app/modules/coloring_book/bindings/coloring_book_binding.h"
#include "app/modules/coloring_book/views/coloring_book_view.h"
#include "app/modules/coloring_book_detail/bindings/coloring_book_detail_binding.h"
#include "app/modules/coloring_book_detail/views/coloring_book_detail_view.h"
#include "app/modules/search/bindings/search_binding.h"
#include "app/modules/search/views/search_view.h"
#include "app/modules/setting/bindings/setting_binding.h"
#include "app/modules/setting/views/setting_view.h"
#include "app/modules/language/bindings/language_binding.h"
#include "app/modules/language/views/language_view.h"
#include "app/modules/made_for_you/bindings/made_for_you_binding.h"
#include "app/modules/made_for_you/views/made_for_you_view.h"

// Each call makes a new list with new binding objects. One row must keep the name in
// AppPages::initial, "/home", or the initial route would name no row here.
QList<RouteDefinition> AppPages::routes()
{
    // The cast gives the lambdas one return type, QWidget *, whichever view they make. The view is
    // made without a parent, so the caller of the function has to take it over.
    return {
        {QStringLiteral("/home"), [] { return static_cast<QWidget *>(new HomeView); }, std::make_shared<HomeBinding>()},
        {QStringLiteral("/book-detail"), [] { return static_cast<QWidget *>(new BookDetailView); }, std::make_shared<BookDetailBinding>()},
        {QStringLiteral("/draft-image"), [] { return static_cast<QWidget *>(new DraftImageView); }, std::make_shared<DraftImageBinding>()},
        {QStringLiteral("/newest-image"), [] { return static_cast<QWidget *>(new NewestImageView); }, std::make_shared<NewestImageBinding>()},
        {QStringLiteral("/popular-image"), [] { return static_cast<QWidget *>(new PopularImageView); }, std::make_shared<PopularImageBinding>()},
        {QStringLiteral("/coloring-book"), [] { return static_cast<QWidget *>(new ColoringBookView); }, std::make_shared<ColoringBookBinding>()},
        {QStringLiteral("/coloring-book-detail"), [] { return static_cast<QWidget *>(new ColoringBookDetailView); }, std::make_shared<ColoringBookDetailBinding>()},
        {QStringLiteral("/search"), [] { return static_cast<QWidget *>(new SearchView); }, std::make_shared<SearchBinding>()},
        {QStringLiteral("/setting"), [] { return static_cast<QWidget *>(new SettingView); }, std::make_shared<SettingBinding>()},
        {QStringLiteral("/language"), [] { return static_cast<QWidget *>(new LanguageView); }, std::make_shared<LanguageBinding>()},
        {QStringLiteral("/made-for-you"), [] { return static_cast<QWidget *>(new MadeForYouView); }, std::make_shared<MadeForYouBinding>()},
    };
}
