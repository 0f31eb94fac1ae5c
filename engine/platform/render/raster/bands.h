// Rasterization by bands of rows. Records are appended to an open batch; a full batch is
// binned by the bands its records touch and handed to the worker threads, which start on
// it while the caller goes on issuing draws. Each band is rasterized by one thread at a
// time, batch after batch and record after record, so every pixel sees the records in the
// order they were made, whatever the number of threads: the output is identical.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/platform/render/raster/setup.h"

namespace nk::render::raster {

constexpr int kBandShift = 3;  // eight rows a band
constexpr int kBandRows = 1 << kBandShift;

class BandQueue {
  public:
    BandQueue();
    ~BandQueue();
    // 1 runs everything on the calling thread inside Finish.
    void SetThreads(int count);
    int Threads() const;

    // The open batch: append records here, then call Added.
    RecordBuffer& Records();
    // Bins the records appended since the last call; hands the batch to the workers once
    // it is big enough.
    void Added();
    bool Pending() const;
    // Bytes of records queued and not yet finished.
    size_t PendingBytes() const;
    // Rasterizes everything queued and returns when it is done.
    void Finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nk::render::raster
