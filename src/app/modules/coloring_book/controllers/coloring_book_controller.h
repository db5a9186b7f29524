#pragma once
// The list of coloring books, in the current language, in one request.
#include "app/common/controllers/catalog_reach.h"
#include "app/common/mixin/error_handling_mixin.h"
#include "app/data/models/coloring_model.h"
#include "framework/controller.h"
#include "framework/observable.h"

#include <functional>

class ApiClient;

class ColoringBookController : public Controller, public ErrorHandlingMixin {
    Q_OBJECT
public:
    ColoringBookController();

    void onInit() override;

    const QString &endpoint() const { return m_endpoint; }
    ApiClient *apiClient() const { return m_apiClient; }
    RxList<ColoringImage> &books() { return m_books; }
    Rx<bool> &isLoading() { return m_isLoading; }

    // done runs after firstFetchFinished, on failure too; an empty one is skipped.
    void getColoringBooks(const std::function<void()> &done = {});

    // Whether the last fetch reached the catalog.
    CatalogReach *reach() const { return m_reach; }
    // The list asked for again from the start (Retry, and back online).
    void retry();

signals:
    // Emitted at the end of a fetch, failed or not, once isLoading is false.
    void firstFetchFinished();

private:
    QString m_endpoint = QStringLiteral("coloring_books");
    ApiClient *m_apiClient;
    RxList<ColoringImage> m_books;
    Rx<bool> m_isLoading{false};
    CatalogReach *m_reach;
};
