// A graph: a libsndfile decoder feeding a queue of decoded chunks that a
// stream of the audio mixer drains.
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/audio/audio.h"
#include "engine/platform/media/media.h"
#include "engine/platform/os/files.h"

namespace nk::media {
namespace {

constexpr size_t kChunkFrames = 4096;

struct Chunk {
    std::vector<float> frames;  // interleaved stereo
    size_t read = 0;            // frames already taken
    bool lastOfPass = false;    // the file's last frames
    size_t Frames() const { return frames.size() / 2; }
};

class DecodedGraph final : public Graph, public audio::StreamSource {
  public:
    DecodedGraph(SNDFILE* sf, const SF_INFO& info, bool threaded)
        : sf_(sf),
          info_(info),
          threaded_(threaded),
          aheadFrames_(size_t(info.samplerate) / 2),
          scratch_(kChunkFrames * size_t(info.channels)) {}

    ~DecodedGraph() override {
        stream_.reset();  // the mixer reads no more once its voice is gone
        {
            std::lock_guard<std::mutex> q(queueMutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        sf_close(sf_);
    }

    // Decodes the first chunk (a file with no frames does not render) and
    // connects the stream.
    Result Start() {
        {
            std::lock_guard<std::mutex> d(decodeMutex_);
            DecodeChunk();
            std::lock_guard<std::mutex> q(queueMutex_);
            if (queuedFrames_ == 0) return kCannotRender;
        }
        if (!audio::Succeeded(audio::Stream::Create(uint32_t(info_.samplerate), this, stream_)))
            return kNoDevice;
        if (threaded_) thread_ = std::thread([this] { DecodeLoop(); });
        return kOk;
    }

    Result Run() override {
        {
            std::lock_guard<std::mutex> q(queueMutex_);
            if (ended_) PostLocked(kEventComplete);
        }
        state_ = GraphState::kRunning;
        stream_->Start();
        return kOk;
    }
    Result Pause() override {
        state_ = GraphState::kPaused;
        stream_->Pause();
        return kOk;
    }
    Result Stop() override {
        state_ = GraphState::kStopped;
        stream_->Pause();
        return kOk;
    }
    GraphState State() const override { return state_; }

    Result SetPosition(double seconds) override {
        if (!(seconds >= 0)) return kInvalidParam;
        const sf_count_t frame = sf_count_t(seconds * info_.samplerate);
        if (info_.frames > 0 && frame > info_.frames) return kCannotSeek;
        {
            std::lock_guard<std::mutex> d(decodeMutex_);
            if (sf_seek(sf_, frame, SEEK_SET) < 0) return kCannotSeek;
            eof_ = false;
            decodedThisPass_ = 0;
            std::lock_guard<std::mutex> q(queueMutex_);
            queue_.clear();
            queuedFrames_ = 0;
            passFrame_ = uint64_t(frame);
            decoderDone_ = false;
            ended_ = false;
        }
        stream_->Flush();
        wake_.notify_one();
        return kOk;
    }
    double Position() const override {
        std::lock_guard<std::mutex> q(queueMutex_);
        return double(passFrame_) / info_.samplerate;
    }
    double Duration() const override { return double(info_.frames) / info_.samplerate; }

    Result SetRate(double rate) override {
        if (!audio::Succeeded(stream_->SetRate(rate))) return kInvalidParam;
        rate_ = rate;
        return kOk;
    }
    double Rate() const override { return rate_; }
    Result SetVolume(int32_t v) override {
        if (!audio::Succeeded(stream_->SetVolume(v))) return kInvalidParam;
        volume_ = v;
        return kOk;
    }
    int32_t Volume() const override { return volume_; }

    void SetRepeat(bool on) override {
        {
            std::lock_guard<std::mutex> d(decodeMutex_);
            std::lock_guard<std::mutex> q(queueMutex_);
            if (repeat_ == on) return;
            repeat_ = on;
            if (on) {
                // An end already decoded but not yet played becomes a seam.
                if (!ended_) decoderDone_ = false;
            } else {
                // Drop what was decoded past the end of this pass.
                auto last = std::find_if(queue_.begin(), queue_.end(),
                                         [](const Chunk& c) { return c.lastOfPass; });
                if (last != queue_.end()) {
                    for (auto it = last + 1; it != queue_.end(); ++it)
                        queuedFrames_ -= it->Frames() - it->read;
                    queue_.erase(last + 1, queue_.end());
                    eof_ = true;
                    decoderDone_ = true;
                }
            }
        }
        wake_.notify_one();
    }

    bool GetEvent(long& code, uint32_t timeoutMs) override {
        std::unique_lock<std::mutex> q(queueMutex_);
        if (events_.empty() && timeoutMs > 0)
            eventCv_.wait_for(q, std::chrono::milliseconds(timeoutMs),
                              [&] { return !events_.empty(); });
        if (events_.empty()) return false;
        code = events_.front();
        events_.pop_front();
        return true;
    }

    // Runs on the mixer's thread.
    size_t Read(float* stereo, size_t frames) override {
        size_t given = 0;
        while (given < frames) {
            std::unique_lock<std::mutex> q(queueMutex_);
            if (queue_.empty()) {
                if (decoderDone_) {
                    if (!ended_) {
                        ended_ = true;
                        PostLocked(kEventComplete);
                    }
                    break;
                }
                if (threaded_) break;  // an underrun: the decoder is behind
                q.unlock();
                std::lock_guard<std::mutex> d(decodeMutex_);
                DecodeChunk();
                continue;
            }
            Chunk& c = queue_.front();
            const size_t n = std::min(frames - given, c.Frames() - c.read);
            std::copy_n(c.frames.data() + 2 * c.read, 2 * n, stereo + 2 * given);
            c.read += n, given += n, passFrame_ += n, queuedFrames_ -= n;
            if (c.read == c.Frames()) {
                const bool last = c.lastOfPass;
                queue_.pop_front();
                // Past the seam of a repeating graph the count starts again.
                if (last && !decoderDone_) passFrame_ = 0;
            }
        }
        if (threaded_) wake_.notify_one();
        return given;
    }

  private:
    void PostLocked(long code) {
        events_.push_back(code);
        eventCv_.notify_all();
    }

    // Decodes one chunk into the queue. The caller holds decodeMutex_.
    void DecodeChunk() {
        {
            std::lock_guard<std::mutex> q(queueMutex_);
            if (decoderDone_ || queuedFrames_ >= aheadFrames_) return;
        }
        if (eof_) {
            // Only a repeating graph decodes past its end: from the start again.
            if (!repeat_ || sf_seek(sf_, 0, SEEK_SET) < 0) {
                std::lock_guard<std::mutex> q(queueMutex_);
                decoderDone_ = true;
                return;
            }
            eof_ = false;
            decodedThisPass_ = 0;
        }
        const sf_count_t got =
            std::max<sf_count_t>(sf_readf_float(sf_, scratch_.data(), kChunkFrames), 0);
        Chunk c;
        c.frames.resize(size_t(got) * 2);
        const int ch = info_.channels;
        for (sf_count_t i = 0; i < got; ++i) {
            const float* f = &scratch_[size_t(i * ch)];
            c.frames[size_t(2 * i)] = f[0];
            c.frames[size_t(2 * i + 1)] = ch > 1 ? f[1] : f[0];
        }
        decodedThisPass_ += uint64_t(got);
        if (got < sf_count_t(kChunkFrames)) {
            eof_ = true;
            c.lastOfPass = true;
        }
        std::lock_guard<std::mutex> q(queueMutex_);
        // A pass that decoded nothing (a decoder that fails after a seek)
        // would repeat for ever: it ends the stream instead.
        if (c.lastOfPass && (!repeat_ || decodedThisPass_ == 0)) decoderDone_ = true;
        // A seam chunk with no frames still marks the end of the pass.
        if (got > 0 || c.lastOfPass) {
            if (got == 0 && !queue_.empty())
                queue_.back().lastOfPass = true;
            else
                queue_.push_back(std::move(c));
        }
        queuedFrames_ += size_t(got);
    }

    void DecodeLoop() {
        for (;;) {
            {
                std::unique_lock<std::mutex> q(queueMutex_);
                wake_.wait_for(q, std::chrono::milliseconds(100), [&] {
                    return quit_ || (!decoderDone_ && queuedFrames_ < aheadFrames_);
                });
                if (quit_) return;
                if (decoderDone_ || queuedFrames_ >= aheadFrames_) continue;
            }
            std::lock_guard<std::mutex> d(decodeMutex_);
            DecodeChunk();
        }
    }

    // The decoder, guarded by decodeMutex_.
    std::mutex decodeMutex_;
    SNDFILE* const sf_;
    const SF_INFO info_;
    const bool threaded_;
    const size_t aheadFrames_;
    std::vector<float> scratch_;
    bool eof_ = false;
    uint64_t decodedThisPass_ = 0;

    // The queue and the events, guarded by queueMutex_.
    mutable std::mutex queueMutex_;
    std::condition_variable wake_, eventCv_;
    std::deque<Chunk> queue_;
    size_t queuedFrames_ = 0;
    uint64_t passFrame_ = 0;
    bool repeat_ = false;       // written under both locks
    bool decoderDone_ = false;  // no more frames will come
    bool ended_ = false;        // the mixer has taken the last frame
    bool quit_ = false;
    std::deque<long> events_;

    // Program-thread side.
    std::unique_ptr<audio::Stream> stream_;
    std::thread thread_;
    GraphState state_ = GraphState::kStopped;
    double rate_ = 1.0;
    int32_t volume_ = 0;
};

}  // namespace

Result Graph::Render(const std::string& path, std::unique_ptr<Graph>& out) {
    if (!audio::DeviceOpen()) return kNoDevice;
    // Only a regular file: a FIFO or a device would stall the decoder's thread.
    int fd = os::OpenRegularFile(path);
    if (fd < 0) return kCannotRender;
    SF_INFO info{};
    SNDFILE* sf = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!sf) return kCannotRender;
    if (info.channels < 1 || info.samplerate < 100 || info.samplerate > 200000) {
        sf_close(sf);
        return kCannotRender;
    }
    auto g = std::make_unique<DecodedGraph>(sf, info, !audio::DeviceOffline());
    Result r = g->Start();
    if (r != kOk) return r;
    out = std::move(g);
    return kOk;
}

}  // namespace nk::media
