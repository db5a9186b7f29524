#pragma once
// The newest pages of the catalog, paged.
#include "app/common/controllers/paged_list_controller.h"

class NewestImageController : public PagedListController {
    Q_OBJECT
public:
    NewestImageController();

    RxList<ColoringImage> &images() { return list(); }

    // First fetch of page 1; `done` runs when it has ended.
    void getNewestImage(const std::function<void()> &done = {});

protected:
    const QLoggingCategory &logCategory() const override;
    Fetch firstFetchRequest(int page, const QVariant &snapshot) override;
    Fetch loadMoreRequest(int page, const QVariant &snapshot) override;
    QString firstFetchPrefix() const override;
    QString loadMorePrefix() const override;
};
