/*
 * A thin subclass of the paged list controller: it overrides how requests are built and logged,
 * while the list comes from the base.
 */
#pragma once
// The popular pages of the catalog, paged.
#include "app/common/controllers/paged_list_controller.h"

class PopularImageController : public PagedListController {
    Q_OBJECT
public:
    PopularImageController();

    // The base's own list, not a copy.
    RxList<ColoringImage> &images() { return list(); }

    void getPopularImages(const std::function<void()> &done = {});

protected:
    const QLoggingCategory &logCategory() const override;
    Fetch firstFetchRequest(int page, const QVariant &snapshot) override;
    Fetch loadMoreRequest(int page, const QVariant &snapshot) override;
    QString firstFetchPrefix() const override;
};
