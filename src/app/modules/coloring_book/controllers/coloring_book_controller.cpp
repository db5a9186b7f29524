/*
 * Loads the list of coloring books as soon as the controller is initialised. getColoringBooks
 * checks the network, builds the address for the current language, then either sends the request
 * or reads the kept answer, and appends the entries to m_books. Success and failure both end in
 * the finish lambda, which lowers the loading flag, emits firstFetchFinished and runs the caller's
 * callback, in that order.
 */
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"

#include "app/common/controllers/paged_list_controller.h"
#include "app/common/util/app_logger.h"
#include "app/data/enums/locale_enum.h"
#include "app/data/models/catalog_error.h"
#include "app/helper/device_helper.h"
#include "app/helper/dio_helper.h"
#include "logging/log_categories.h"

namespace {
const QString kPrefix = QStringLiteral("getColoringBooks - error: ");
}

ColoringBookController::ColoringBookController() : m_apiClient(DioHelper::instance().createClient(this))
{
}

void ColoringBookController::onInit()
{
    Controller::onInit();
    getColoringBooks();
}

void ColoringBookController::getColoringBooks(const std::function<void()> &done)
{
    m_isLoading = true;
    // The flag drops first, so listeners of the signal and the callback already see isLoading
    // false. done is captured by copy, because the answer can come after this call has returned.
    auto finish = [this, done] {
        m_isLoading = false;
        emit firstFetchFinished();
        if (done)
            done();
    };
    // Ends like a success once the error is logged, so a failed fetch does not leave isLoading
    // true.
    auto fail = [this, finish](const QString &error) {
        qCWarning(lcColoringBook).noquote() << AppLogger::errorLine(this, kPrefix + error);
        finish();
    };
    checkNetwork(
        this,
        [this, finish, fail](bool online) {
            const QString base = LocaleEnum::getBaseUrlLocalization(DeviceHelper::getCurrentLocale());
            qCDebug(lcColoringBook).noquote()
                << AppLogger::infoLine(this, QStringLiteral("getColoringBooks - url: ") + base);
            // Offline, the list kept from an earlier visit is shown, and
            // nothing sent.
            (m_apiClient->*(online ? &ApiClient::get : &ApiClient::getKept))(
                base + m_endpoint, QUrlQuery(), this,
                [this, finish, fail](const ApiResponse &response) {
                    // Noted before the answer is parsed, so a kept answer that turns out
                    // unreadable still counts as offline.
                    if (response.offline)
                        noteOffline();
                    try {
                        CatalogAnswer::checkStatus(response, kPrefix, [this](const QString &line) {
                            qCWarning(lcColoringBook).noquote() << AppLogger::errorLine(this, line);
                        });
                        const QJsonObject answer = CatalogAnswer::object(response);
                        CatalogAnswer::appendEach(
                            PagedListController::requireList(answer, QStringLiteral("coloring_books")),
                            [this](const ColoringImage &image) { m_books.append(image); });
                    } catch (const CatalogError &e) {
                        // A kept answer that cannot be read is dropped, so the next offline visit
                        // does not meet it again.
                        if (response.offline)
                            m_apiClient->forget(response.url);
                        fail(e.message());
                        // fail has already called finish; going on would emit the signal and run
                        // done a second time.
                        return;
                    }
                    finish();
                },
                [fail, finish, online](const QString &error) {
                    // Offline is told by the notice, not logged.
                    if (online)
                        fail(error);
                    else
                        finish();
                });
        },
        fail);
}
