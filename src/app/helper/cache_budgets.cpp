/*
 * Hands the shared image loader its 128 MiB limit for decoded pictures.
 */
#include "app/helper/cache_budgets.h"

#include "platform/network_image_loader.h"

void CacheBudgets::apply()
{
    NetworkImageLoader::instance()->setMemoryBudget(pictureMemoryBytes);
}
