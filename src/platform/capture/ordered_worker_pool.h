// Worker threads that do a capture's frames a few at a time while the main
// flow goes on with the show, and give them back in the order they came.
//
// The frames live in a ring of `slots` that the caller owns (a slot is an
// index into the caller's own storage). The main flow reserves the next
// slot, fills it and submits it; a worker runs the job on it; the main flow
// then collects the finished slots oldest first, which frees them. So at
// most `slots` frames are on their way, and of the bytes each reservation
// names at most `byteCap` together (any one frame when nothing else is held):
// a reservation waits for the oldest frames to be finished and collected.
//
// A job that fails stops the pool: its message is the pool's error (the
// first failure only), jobs not begun are skipped, and every later
// reservation or collection answers false. Stop (also the destructor) drops
// the jobs not begun, lets running ones end and joins every worker. The
// workers block SIGINT, SIGTERM and SIGHUP, so that the main flow sees them.
//
//   OrderedWorkerPool pool;
//   pool.Start(threads, 2 * threads, kCap, [&](int worker, size_t slot, std::string* error) {...});
//   size_t slot;
//   if (!pool.Reserve(bytes, collect, &slot)) fail(pool.Error());
//   Fill(slot);
//   pool.Submit();
//   ...
//   bool ok = pool.CollectAll(collect);
//   pool.Stop();
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OrderedWorkerPool {
 public:
  // Runs on worker `worker` (0 to threads - 1) for the frame in `slot`;
  // false, with a message in `error`, when it failed.
  using Job = std::function<bool(int worker, size_t slot, std::string* error)>;
  // Runs on the main flow for each finished slot, oldest first; false when
  // the caller could not take it (the caller keeps its own reason).
  using Collect = std::function<bool(size_t slot)>;

  OrderedWorkerPool() = default;
  ~OrderedWorkerPool();
  OrderedWorkerPool(const OrderedWorkerPool&) = delete;
  OrderedWorkerPool& operator=(const OrderedWorkerPool&) = delete;

  // Starts `threads` workers (at least 1) over a ring of `slots` (at least 1).
  void Start(int threads, size_t slots, size_t byteCap, Job job);
  bool Running() const { return !workers_.empty(); }

  // Waits until the next slot is free and `bytes` more fit under the cap,
  // collecting finished frames (every one finished, in order) on the way.
  // False after a failure of a job or of `collect` (which may be empty).
  bool Reserve(size_t bytes, const Collect& collect, size_t* slot);
  // Hands the slot Reserve gave to the workers.
  void Submit();
  // Collects every frame submitted, in order, waiting for each.
  bool CollectAll(const Collect& collect);
  void Stop();

  bool Failed() const;
  // The first failed job's message.
  std::string Error() const;

 private:
  // Collects finished frames from the oldest on; with `untilEmpty`, waits
  // for each until none is left. Called with `lock` held.
  bool CollectFinished(std::unique_lock<std::mutex>& lock, bool untilEmpty, const Collect& collect);
  void Work(int worker);

  Job job_;
  size_t byteCap_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable finished_;
  std::vector<bool> done_;      // per slot: its job has run (or was skipped)
  std::vector<size_t> bytes_;   // per slot: what its reservation held
  size_t oldest_ = 0;           // ring position of the oldest frame not collected
  size_t inRing_ = 0;           // frames submitted and not collected
  size_t heldBytes_ = 0;        // of those frames
  size_t reservedBytes_ = 0;    // of the slot reserved and not yet submitted
  std::deque<size_t> queued_;   // submitted, not begun
  bool stopping_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<std::thread> workers_;
};
