/*
 * Runs every libcurl transfer on one background thread that drives a multi handle. start() queues
 * a Transfer under a mutex and wakes the thread. Each pass of the loop takes in queued transfers,
 * ends the cancelled or idle ones, lets libcurl perform, ends the finished ones and then polls.
 * cancel() only sets an atomic flag and wakes the loop. The running list, the easy handles and the
 * subclass hooks are touched only on that thread.
 */
#include "net/transfer.h"

#include <QByteArray>
#include <cstdlib>
#include <thread>
#include <vector>

namespace Net {

namespace {
// How often the thread looks at cancellations and idle limits when libcurl
// has nothing to say; a cancellation also wakes it at once.
constexpr int kPollMs = 100;

// The certificate authorities trusted are the system's, unless the
// environment names a bundle of its own in the variables the curl tool
// reads; verification itself is never turned off.
void applyTrust(CURL *easy)
{
    for (const char *variable : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
        const char *bundle = std::getenv(variable);
        // A variable that is set but empty is skipped like an unset one. The first non-empty one
        // wins, so CURL_CA_BUNDLE goes before SSL_CERT_FILE.
        if (bundle && *bundle) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, bundle);
            return;
        }
    }
}
} // namespace

Transfer::~Transfer() = default;

void Transfer::cancel()
{
    m_cancelled.store(true);
    // The thread looks at cancellations each time it wakes; waking it now
    // makes the end immediate.
    TransferThread::wake();
}

void Transfer::whenEnded(std::function<void()> notify)
{
    std::lock_guard lock(m_notifyMutex);
    m_notify = std::move(notify);
}

void Transfer::forget()
{
    // end() holds this mutex while it calls the notify function. Taking it here waits for a call
    // in progress to return, which is what lets forget() promise the function is no longer
    // referenced.
    std::lock_guard lock(m_notifyMutex);
    m_notify = nullptr;
}

void Transfer::noteActivity(bool received)
{
    m_lastActivity = std::chrono::steady_clock::now();
    if (received)
        m_receivedAny = true;
}

int Transfer::progressCallback(void *self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto *transfer = static_cast<Transfer *>(self);
    // libcurl calls this often even when no bytes move. Only a change in the counts restarts the
    // idle clock, and only a change in the downloaded count marks data as received.
    if (dlnow != transfer->m_downloaded || ulnow != transfer->m_uploaded) {
        transfer->noteActivity(dlnow != transfer->m_downloaded);
        transfer->m_downloaded = dlnow;
        transfer->m_uploaded = ulnow;
    }
    return 0;
}

class TransferThread::Worker
{
public:
    Worker()
    {
        // The function-local static in worker() builds this once, on first use. libcurl's global
        // setup therefore runs before any easy handle exists and before the thread starts.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
        m_thread = std::thread([this] { run(); });
    }
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        // A poll may be waiting out its full interval. Waking it lets the loop see m_stopping and
        // leave before the multi handle is cleaned up.
        curl_multi_wakeup(m_multi);
        m_thread.join();
        curl_multi_cleanup(m_multi);
        curl_global_cleanup();
    }

    void add(std::shared_ptr<Transfer> transfer)
    {
        if (transfer) {
            std::lock_guard lock(m_mutex);
            m_incoming.push_back(std::move(transfer));
        }
        // wake() passes null here, so nothing is queued. The poll still returns at once, and the
        // loop then checks cancellations without waiting up to kPollMs.
        curl_multi_wakeup(m_multi);
    }

private:
    void run()
    {
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> incoming;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    break;
                incoming.swap(m_incoming);
            }
            for (std::shared_ptr<Transfer> &transfer : incoming)
                begin(std::move(transfer));
            const auto now = std::chrono::steady_clock::now();
            // i advances only when the transfer stays, because end() erases entry i and shifts the
            // later entries down into its place.
            for (size_t i = 0; i < m_running.size();) {
                Transfer &transfer = *m_running[i];
                // With an idle limit of 5000 ms and the last activity 5100 ms ago, the transfer
                // ends as Idle with CURLE_OPERATION_TIMEDOUT.
                if (transfer.m_cancelled.load())
                    end(i, Transfer::Stop::Cancelled, CURLE_ABORTED_BY_CALLBACK);
                else if (transfer.m_idleLimitMs > 0
                         && now - transfer.m_lastActivity > std::chrono::milliseconds(transfer.m_idleLimitMs))
                    end(i, Transfer::Stop::Idle, CURLE_OPERATION_TIMEDOUT);
                else
                    ++i;
            }
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                for (size_t i = 0; i < m_running.size(); ++i) {
                    if (m_running[i]->m_easy == message->easy_handle) {
                        end(i, Transfer::Stop::Finished, message->data.result);
                        break;
                    }
                }
            }
            curl_multi_poll(m_multi, nullptr, 0, kPollMs, nullptr);
        }
        while (!m_running.empty())
            end(m_running.size() - 1, Transfer::Stop::Cancelled, CURLE_ABORTED_BY_CALLBACK);
    }

    void begin(std::shared_ptr<Transfer> transfer)
    {
        CURL *easy = curl_easy_init();
        transfer->m_easy = easy;
        transfer->m_lastActivity = std::chrono::steady_clock::now();
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->m_errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::progressCallback);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
        applyTrust(easy);
        transfer->configure(easy);
        // configure() may itself call cancel(), as Upload does for an unreadable file. Such a
        // transfer is never added to the multi handle, but it still goes through end(), so it is
        // finished, freed and notified like the rest.
        if (transfer->m_cancelled.load()) {
            m_running.push_back(std::move(transfer));
            end(m_running.size() - 1, Transfer::Stop::Cancelled, CURLE_ABORTED_BY_CALLBACK);
            return;
        }
        curl_multi_add_handle(m_multi, easy);
        m_running.push_back(std::move(transfer));
    }

    // Takes the transfer out before anyone hears of the end; libcurl closes
    // the connection of a transfer taken out unfinished, so a cancelled
    // transfer is over when it is said to be.
    void end(size_t index, Transfer::Stop stop, CURLcode code)
    {
        std::shared_ptr<Transfer> transfer = std::move(m_running[index]);
        m_running.erase(m_running.begin() + qsizetype(index));
        CURL *easy = transfer->m_easy;
        curl_multi_remove_handle(m_multi, easy);
        transfer->m_stop = stop;
        transfer->m_code = code;
        // The error buffer holds libcurl's detailed message when it wrote one. Otherwise the
        // generic text for the code is used, and the text stays empty when the code is CURLE_OK.
        transfer->m_errorText = QString::fromUtf8(transfer->m_errorBuffer);
        if (transfer->m_errorText.isEmpty() && code != CURLE_OK)
            transfer->m_errorText = QString::fromUtf8(curl_easy_strerror(code));
        transfer->finished(easy, stop, code);
        curl_easy_cleanup(easy);
        transfer->m_easy = nullptr;
        // The release store follows every write of a result field and pairs with the acquire in
        // ended(). A caller that sees true therefore reads complete results.
        transfer->m_ended.store(true, std::memory_order_release);
        std::lock_guard lock(transfer->m_notifyMutex);
        if (transfer->m_notify)
            transfer->m_notify();
    }

    CURLM *m_multi = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_stopping = false;
    std::vector<std::shared_ptr<Transfer>> m_incoming;
    std::vector<std::shared_ptr<Transfer>> m_running; // on the thread only
};

TransferThread::Worker &TransferThread::worker()
{
    static Worker worker;
    return worker;
}

void TransferThread::start(std::shared_ptr<Transfer> transfer)
{
    worker().add(std::move(transfer));
}

void TransferThread::wake()
{
    worker().add(nullptr);
}

} // namespace Net
