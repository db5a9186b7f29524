/*
 * Fetches the list of coloring books at init and again on retry, telling the outcome through the
 * reach state and firstFetchFinished. A fetch goes from the network check to a live or a kept
 * request, then through the answer's checks before books are appended. Success, failure and
 * offline all end in the same finishing step.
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

ColoringBookController::ColoringBookController()
    : m_apiClient(DioHelper::instance().createClient(this)), m_reach(new CatalogReach(this))
{
    m_reach->watch(m_apiClient);
}

void ColoringBookController::retry()
{
    // A fetch appends to the list, so without clearing it a retry would show books twice.
    m_books.clear();
    getColoringBooks();
}

void ColoringBookController::onInit()
{
    Controller::onInit();
    getColoringBooks();
}

void ColoringBookController::getColoringBooks(const std::function<void()> &done)
{
    m_isLoading = true;
    // The loading flag drops before the signal and `done`, so whoever they reach sees the fetch as
    // over. The signal follows each fetch, retries included.
    auto finish = [this, done] {
        m_isLoading = false;
        emit firstFetchFinished();
        if (done)
            done();
    };
    auto fail = [this, finish](const QString &error) {
        qCWarning(lcColoringBook).noquote() << AppLogger::errorLine(this, kPrefix + error);
        finish();
    };
    checkNetwork(
        this,
        [this, finish, fail](bool online) {
            m_reach->retryWhenBackOnline([this] { retry(); });
            if (!online)
                m_reach->set(CatalogReach::State::Unreachable);
            // A host that answered with no usable list: the notice says so.
            auto failed = [this, fail](const QString &error) {
                // Unreachable wins over Failed: offline, a kept list that does not read leaves the
                // notice at Unreachable.
                if (!m_reach->isUnreachable())
                    m_reach->set(CatalogReach::State::Failed);
                fail(error);
            };
            if (online)
                m_reach->awaitAnswer();
            const QString base = LocaleEnum::getBaseUrlLocalization(DeviceHelper::getCurrentLocale());
            qCDebug(lcColoringBook).noquote()
                << AppLogger::infoLine(this, QStringLiteral("getColoringBooks - url: ") + base);
            // Offline, the list kept from an earlier visit is shown, and
            // nothing sent.
            (m_apiClient->*(online ? &ApiClient::get : &ApiClient::getKept))(
                base + m_endpoint, QUrlQuery(), this,
                [this, finish, failed](const ApiResponse &response) {
                    if (response.offline)
                        noteOffline();
                    try {
                        // The status and the JSON object are checked before anything is appended,
                        // so a CatalogError from either leaves the list as it was.
                        CatalogAnswer::checkStatus(response, kPrefix, [this](const QString &line) {
                            qCWarning(lcColoringBook).noquote() << AppLogger::errorLine(this, line);
                        });
                        const QJsonObject answer = CatalogAnswer::object(response);
                        CatalogAnswer::appendEach(
                            PagedListController::requireList(answer, QStringLiteral("coloring_books")),
                            [this](const ColoringImage &image) { m_books.append(image); });
                    } catch (const CatalogError &e) {
                        // A kept answer that does not read is dropped, so that a later offline
                        // visit does not meet it again.
                        if (response.offline)
                            m_apiClient->forget(response.url);
                        // This already runs the finishing step; without the return below, `done`
                        // would be called twice.
                        failed(e.message());
                        return;
                    }
                    // Outside the try block, so an error raised by a listener is not taken for a
                    // bad answer.
                    finish();
                },
                [failed, finish, online](const QString &error) {
                    // Offline is told by the notice, not logged.
                    if (online)
                        failed(error);
                    else
                        finish();
                });
        },
        fail);
}
