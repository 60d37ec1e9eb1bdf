// A ring of frames done by worker threads and collected in order.
#include "platform/capture/ordered_worker_pool.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

// Runs jobs on worker threads over a fixed ring of slots and hands the slots back in the order
// they were submitted. The main flow calls Reserve, fills the slot and calls Submit; a worker runs
// the job and marks it done, and the main flow frees slots from the oldest on. One mutex guards
// the ring, the queue and the flags, but is released while a job or a collect callback runs. The
// first failure sticks until the next Start, even through Stop.
OrderedWorkerPool::~OrderedWorkerPool() { Stop(); }

void OrderedWorkerPool::Start(int threads, size_t slots, size_t byteCap, Job job) {
  job_ = std::move(job);
  byteCap_ = byteCap;
  // At least one slot, as ring positions are taken modulo this size.
  done_.assign(slots < 1 ? 1 : slots, false);
  bytes_.assign(done_.size(), 0);
  oldest_ = inRing_ = heldBytes_ = reservedBytes_ = 0;
  queued_.clear();
  stopping_ = failed_ = false;
  error_.clear();
  // The workers never take the termination signals: the main flow must
  // see them. They inherit the mask they start with.
  sigset_t blocked;
  sigset_t previous;
  sigemptyset(&blocked);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signalNumber);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  for (int worker = 0; worker < (threads < 1 ? 1 : threads); ++worker) {
    workers_.emplace_back([this, worker] { Work(worker); });
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// A worker: runs submitted jobs until told to stop; after a failure it only
// marks them done.
void OrderedWorkerPool::Work(int worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The condition is tested again after each wake-up, and stopping wins over jobs still queued.
    workReady_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (stopping_) return;
    const size_t slot = queued_.front();
    queued_.pop_front();
    if (!failed_) {
      lock.unlock();
      std::string error;
      const bool ok = job_(worker, slot, &error);
      lock.lock();
      // Jobs run in parallel, so several may fail; the first to get the lock back sets the error.
      if (!ok && !failed_) {
        failed_ = true;
        error_ = std::move(error);
      }
    }
    // Set after a failure too, since a waiter on this slot would otherwise never wake.
    done_[slot] = true;
    finished_.notify_all();
  }
}

// Frees finished slots from the oldest on. Without untilEmpty it returns true at the first
// unfinished one; false means a failed job or a refusal by collect, which leaves that slot in the
// ring.
bool OrderedWorkerPool::CollectFinished(std::unique_lock<std::mutex>& lock, bool untilEmpty,
                                        const Collect& collect) {
  while (inRing_ > 0) {
    if (failed_) return false;
    if (!done_[oldest_]) {
      if (!untilEmpty) return true;
      finished_.wait(lock, [this] { return done_[oldest_]; });
      continue;
    }
    const size_t slot = oldest_;
    if (collect) {
      // Only the main flow touches a finished slot.
      lock.unlock();
      const bool taken = collect(slot);
      lock.lock();
      if (!taken) return false;
    }
    done_[slot] = false;
    heldBytes_ -= bytes_[slot];
    bytes_[slot] = 0;
    oldest_ = (oldest_ + 1) % done_.size();
    --inRing_;
  }
  return !failed_;
}

bool OrderedWorkerPool::Reserve(size_t bytes, const Collect& collect, size_t* slot) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!CollectFinished(lock, false, collect)) return false;
    // With a cap of 100 and 60 held, a request for 50 waits. When nothing is held any size is let
    // in, or an oversized frame would wait forever.
    const bool room = heldBytes_ == 0 || heldBytes_ + bytes <= byteCap_;
    if (inRing_ < done_.size() && room) break;
    // Full: wait for the oldest (or a failure), then collect again.
    finished_.wait(lock, [this] { return failed_ || done_[oldest_]; });
  }
  *slot = (oldest_ + inRing_) % done_.size();
  // The slot joins the ring only at Submit, so each Reserve must be followed by its Submit before
  // the next.
  reservedBytes_ = bytes;
  return true;
}

void OrderedWorkerPool::Submit() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The same slot Reserve gave: with 4 slots, oldest_ 3 and inRing_ 2 it is 1. Freeing a slot
  // moves both numbers and keeps the sum.
  const size_t slot = (oldest_ + inRing_) % done_.size();
  bytes_[slot] = reservedBytes_;
  heldBytes_ += reservedBytes_;
  reservedBytes_ = 0;
  ++inRing_;
  queued_.push_back(slot);
  workReady_.notify_one();
}

bool OrderedWorkerPool::CollectAll(const Collect& collect) {
  std::unique_lock<std::mutex> lock(mutex_);
  return CollectFinished(lock, true, collect);
}

// Running jobs are finished and queued ones dropped. Calling it again is harmless, as no workers
// are left to join.
void OrderedWorkerPool::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  workReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  done_.assign(done_.size(), false);
  bytes_.assign(bytes_.size(), 0);
  oldest_ = inRing_ = heldBytes_ = reservedBytes_ = 0;
}

bool OrderedWorkerPool::Failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

std::string OrderedWorkerPool::Error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}
