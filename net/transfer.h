#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <mutex>

namespace Net {

// One transfer by libcurl, run on the transfer thread (see TransferThread).
// A kind of transfer (a web page fetched, a file sent) sets its options in
// configure() and keeps what the callbacks it set there deliver; everything
// but cancel(), whenEnded() and forget() runs on the transfer thread, and the
// results are read by the caller only once ended() says so.
class Transfer
{
public:
    enum class Stop {
        Finished,  // libcurl ended it: code() says how
        Cancelled, // cancel() was called
        Idle,      // nothing came or went for the idle limit
    };

    virtual ~Transfer();
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    // Any thread. Ends the transfer at once: its connection closes and what
    // it holds is let go of, on the transfer thread, within a moment.
    void cancel();
    // Any thread. Called once on the transfer thread when the transfer has
    // ended, unless forget() came first.
    void whenEnded(std::function<void()> notify);
    // Any thread. The caller stops waiting: once this returns, the function
    // given to whenEnded() is not called and no longer referenced.
    void forget();

    bool ended() const { return m_ended.load(std::memory_order_acquire); }
    // Once ended:
    Stop stop() const { return m_stop; }
    CURLcode code() const { return m_code; }
    // libcurl's own words about a failure, for the user's message.
    QString errorText() const { return m_errorText; }
    // Whether anything at all came from the other side.
    bool receivedAny() const { return m_receivedAny; }

    // How long a transfer may go without anything coming or going; 0 for no
    // limit.
    void setIdleLimitMs(int ms) { m_idleLimitMs = ms; }

protected:
    Transfer() = default;
    // Sets the transfer's options on its handle; the transfer thread has
    // already set the ones every transfer shares (trust, progress, errors).
    virtual void configure(CURL *easy) = 0;
    // The transfer is over and its handle still there to be asked; a
    // transfer that was cancelled or went idle lets go of what it holds.
    virtual void finished(CURL *easy, Stop stop, CURLcode code) = 0;
    // Bytes came in (or went out): the idle limit starts again.
    void noteActivity(bool received = true);

private:
    friend class TransferThread;
    static int progressCallback(void *self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);

    CURL *m_easy = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    int m_idleLimitMs = 0;
    std::chrono::steady_clock::time_point m_lastActivity;
    curl_off_t m_downloaded = 0;
    curl_off_t m_uploaded = 0;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_ended = false;
    Stop m_stop = Stop::Finished;
    CURLcode m_code = CURLE_OK;
    QString m_errorText;
    bool m_receivedAny = false;
    std::mutex m_notifyMutex;
    std::function<void()> m_notify;
};

// The one thread on which every transfer of the program runs, over one
// libcurl multi handle: the windows never wait on the network, and a
// transfer can be ended from them at any moment.
class TransferThread
{
public:
    // Starts the transfer; the thread holds it until it has ended.
    static void start(std::shared_ptr<Transfer> transfer);
    // Has the thread look at cancellations now.
    static void wake();

private:
    class Worker;
    static Worker &worker();
};

} // namespace Net
