// The capture's worker pool: frames come back in the order they went in,
// however the workers finish; the ring and the byte cap hold the main flow
// back; a failing job stops the pool with its own message; no worker
// outlives the pool, and none takes the termination signals.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture/ordered_worker_pool.h"

namespace {

// Whether thread `tid` of this process still exists, after waiting a while
// for it to go: a joined thread leaves /proc/self/task a moment after the
// join returns.
bool ThreadStillThere(pid_t tid) {
  const std::string path = "/proc/self/task/" + std::to_string(tid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (access(path.c_str(), F_OK) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Frames are numbered as they are submitted; a slot holds a frame's number
// in and its result out. `done` lists the frames in the order the workers
// finished them.
struct Frames {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<uint64_t> in;
  std::vector<uint64_t> out;
  std::vector<uint64_t> done;
  uint64_t submitted = 0;
  uint64_t collected = 0;
  std::vector<uint64_t> collectedOrder;
  bool abandoned = false;  // a check failed: nothing waits any more

  explicit Frames(size_t slots) : in(slots), out(slots) {}

  void Finished(uint64_t frame) {
    std::lock_guard<std::mutex> lock(mutex);
    done.push_back(frame);
    changed.notify_all();
  }
  // Waits until `ready` holds (or the test gave up).
  template <typename Ready>
  void WaitFor(Ready ready) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return abandoned || ready(); });
  }
  void Abandon() {
    std::lock_guard<std::mutex> lock(mutex);
    abandoned = true;
    changed.notify_all();
  }
  // Puts `frame` in the slot the pool reserved, submits it and counts it.
  void Submit(OrderedWorkerPool& pool, size_t slot, uint64_t frame) {
    std::lock_guard<std::mutex> lock(mutex);
    in[slot] = frame;
    pool.Submit();
    ++submitted;
    changed.notify_all();
  }
  bool Collect(size_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    collectedOrder.push_back(out[slot]);
    ++collected;
    return true;
  }
};

// Declared after the pool: a test that returns early lets every held job go
// before the pool joins its workers.
struct AbandonOnExit {
  Frames& frames;
  ~AbandonOnExit() { frames.Abandon(); }
};

uint64_t Result(uint64_t frame) { return frame * 2654435761u + 17; }

TEST(OrderedWorkerPool, GivesFramesBackInTheOrderTheyCameWhateverOrderTheyFinish) {
  // Four frames, each held until the test lets it go, last one first.
  Frames frames(4);
  std::vector<bool> released(4, false);
  OrderedWorkerPool pool;
  pool.Start(4, 4, 0, [&](int, size_t slot, std::string*) {
    const uint64_t frame = frames.in[slot];
    frames.WaitFor([&] { return released[frame]; });
    frames.out[slot] = Result(frame);
    frames.Finished(frame);
    return true;
  });
  AbandonOnExit abandon{frames};
  auto collect = [&](size_t slot) { return frames.Collect(slot); };
  for (uint64_t frame = 0; frame < 4; ++frame) {
    size_t slot = 0;
    ASSERT_TRUE(pool.Reserve(0, collect, &slot));
    frames.Submit(pool, slot, frame);
  }
  for (uint64_t frame = 4; frame-- > 0;) {
    {
      std::lock_guard<std::mutex> lock(frames.mutex);
      released[frame] = true;
      frames.changed.notify_all();
    }
    frames.WaitFor([&] { return frames.done.size() == 4 - frame; });
  }
  ASSERT_TRUE(pool.CollectAll(collect));
  EXPECT_EQ(frames.done, (std::vector<uint64_t>{3, 2, 1, 0})) << "finished last first";
  EXPECT_EQ(frames.collectedOrder, (std::vector<uint64_t>{Result(0), Result(1), Result(2), Result(3)}));
  pool.Stop();
}

TEST(OrderedWorkerPool, EveryFrameOnceAndInOrderForAnyNumberOfThreadsAndSlots) {
  struct Case {
    int threads;
    size_t slots;
  };
  for (const Case& c : {Case{1, 1}, Case{1, 3}, Case{3, 2}, Case{8, 16}, Case{8, 5}}) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.slots) + " slots");
    Frames frames(c.slots);
    OrderedWorkerPool pool;
    pool.Start(c.threads, c.slots, 0, [&](int worker, size_t slot, std::string*) {
      if (worker < 0 || worker >= c.threads) return false;
      // Uneven work, so that the workers overtake each other.
      volatile uint64_t value = frames.in[slot];
      for (uint64_t k = 0; k < (frames.in[slot] * 7919) % 20000; ++k) value = value * 6364136223846793005u + 1;
      frames.out[slot] = Result(frames.in[slot]);
      return true;
    });
    auto collect = [&](size_t slot) { return frames.Collect(slot); };
    constexpr uint64_t kFrames = 300;
    for (uint64_t frame = 0; frame < kFrames; ++frame) {
      size_t slot = 0;
      ASSERT_TRUE(pool.Reserve(0, collect, &slot));
      ASSERT_LT(slot, c.slots);
      frames.Submit(pool, slot, frame);
    }
    ASSERT_TRUE(pool.CollectAll(collect)) << pool.Error();
    pool.Stop();
    std::vector<uint64_t> expected;
    for (uint64_t frame = 0; frame < kFrames; ++frame) expected.push_back(Result(frame));
    EXPECT_EQ(frames.collectedOrder, expected);
  }
}

// Job k is held until frame k + limit - 1 has been submitted, that is until
// `limit` frames are on their way. A pool that let the main flow go further
// would reserve while all `limit` are still held.
TEST(OrderedWorkerPool, AReservationWaitsWhileTheRingOrTheByteCapIsFull) {
  struct Case {
    size_t slots, byteCap, frameBytes, limit;
  };
  const Case cases[] = {
      {2, 0, 0, 2},          // the ring alone
      {6, 0, 0, 6},
      {8, 300, 100, 3},      // the bytes before the ring
      {8, 1000, 100, 8},     // the ring before the bytes
      {4, 250, 100, 2},
      {4, 50, 100, 1},       // a frame over the cap goes alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slots) + " slots, cap " + std::to_string(c.byteCap) + ", frames of " +
                 std::to_string(c.frameBytes));
    constexpr uint64_t kFrames = 24;
    Frames frames(c.slots);
    OrderedWorkerPool pool;
    pool.Start(static_cast<int>(c.limit) + 1, c.slots, c.byteCap, [&](int, size_t slot, std::string*) {
      const uint64_t frame = frames.in[slot];
      const uint64_t until = std::min<uint64_t>(frame + c.limit, kFrames);
      frames.WaitFor([&] { return frames.submitted >= until; });
      frames.out[slot] = Result(frame);
      return true;
    });
    AbandonOnExit abandon{frames};
    auto collect = [&](size_t slot) { return frames.Collect(slot); };
    uint64_t mostOnTheirWay = 0;
    for (uint64_t frame = 0; frame < kFrames; ++frame) {
      size_t slot = 0;
      ASSERT_TRUE(pool.Reserve(c.frameBytes, collect, &slot));
      {
        std::lock_guard<std::mutex> lock(frames.mutex);
        const uint64_t onTheirWay = frames.submitted - frames.collected;
        EXPECT_LT(onTheirWay, c.limit) << "reserved frame " << frame << " with the ring or the cap full";
        mostOnTheirWay = std::max(mostOnTheirWay, onTheirWay + 1);
      }
      frames.Submit(pool, slot, frame);
    }
    ASSERT_TRUE(pool.CollectAll(collect));
    pool.Stop();
    EXPECT_EQ(mostOnTheirWay, c.limit) << "the pool used all the room it had";
    EXPECT_EQ(frames.collected, kFrames);
  }
}

TEST(OrderedWorkerPool, TheFirstFailureIsReportedOnceAndStopsThePool) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    // Frame 3 fails once all six are submitted; frames 4 and 5, when they
    // run at all, fail only after it, with messages of their own.
    Frames frames(6);
    bool failureSeen = false;
    std::vector<uint64_t> ran;
    OrderedWorkerPool pool;
    pool.Start(threads, 6, 0, [&](int, size_t slot, std::string* error) {
      const uint64_t frame = frames.in[slot];
      {
        std::lock_guard<std::mutex> lock(frames.mutex);
        ran.push_back(frame);
        frames.changed.notify_all();
      }
      // With several workers, until frames 4 and 5 are running too.
      if (frame == 3) {
        frames.WaitFor([&] { return frames.submitted == 6 && (threads == 1 || ran.size() == 6); });
      }
      if (frame > 3) frames.WaitFor([&] { return failureSeen; });
      if (frame >= 3) {
        *error = "cannot write frame " + std::to_string(frame);
        return false;
      }
      frames.out[slot] = Result(frame);
      return true;
    });
    AbandonOnExit abandon{frames};
    auto collect = [&](size_t slot) { return frames.Collect(slot); };
    for (uint64_t frame = 0; frame < 6; ++frame) {
      size_t slot = 0;
      ASSERT_TRUE(pool.Reserve(0, collect, &slot));
      frames.Submit(pool, slot, frame);
    }
    EXPECT_FALSE(pool.CollectAll(collect)) << "stops at the failed frame";
    EXPECT_TRUE(pool.Failed());
    {
      std::lock_guard<std::mutex> lock(frames.mutex);
      failureSeen = true;
      frames.changed.notify_all();
    }
    size_t slot = 0;
    EXPECT_FALSE(pool.Reserve(0, collect, &slot)) << "reservations go on after a failure";
    EXPECT_FALSE(pool.CollectAll(collect));
    pool.Stop();
    EXPECT_EQ(pool.Error(), "cannot write frame 3");
    const std::vector<uint64_t> good = {Result(0), Result(1), Result(2)};
    EXPECT_TRUE(std::equal(frames.collectedOrder.begin(), frames.collectedOrder.end(), good.begin()))
        << "only frames before the failure collected, in order";
    EXPECT_LE(frames.collectedOrder.size(), 3u);
    if (threads == 1) {
      EXPECT_EQ(ran, (std::vector<uint64_t>{0, 1, 2, 3})) << "frames after a failure skipped";
    }
  }
}

// Every worker takes one of the first frames (each waits until all of them
// run), so that each one's thread is known; frames queued behind them are
// dropped. Stopped or destroyed, the pool leaves none of its threads.
TEST(OrderedWorkerPool, NoWorkerOutlivesThePool) {
  for (bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "stopped");
    constexpr int kThreads = 4;
    Frames frames(12);
    std::vector<pid_t> threads;
    {
      OrderedWorkerPool pool;
      pool.Start(kThreads, 12, 0, [&](int, size_t slot, std::string*) {
        {
          std::lock_guard<std::mutex> lock(frames.mutex);
          if (frames.in[slot] < kThreads) threads.push_back(gettid());
          frames.changed.notify_all();
        }
        frames.WaitFor([&] { return threads.size() == kThreads; });
        return true;
      });
      AbandonOnExit abandon{frames};
      for (uint64_t frame = 0; frame < 12; ++frame) {
        size_t slot = 0;
        ASSERT_TRUE(pool.Reserve(0, nullptr, &slot));
        frames.Submit(pool, slot, frame);
      }
      frames.WaitFor([&] { return threads.size() == kThreads; });
      if (!destroyed) pool.Stop();
    }
    ASSERT_EQ(threads.size(), static_cast<size_t>(kThreads));
    for (pid_t tid : threads) EXPECT_FALSE(ThreadStillThere(tid)) << "worker thread " << tid;
  }
}

TEST(OrderedWorkerPool, WorkersLeaveTheTerminationSignalsToTheMainFlow) {
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  std::vector<int> blocked(4, -1);
  Frames frames(4);
  OrderedWorkerPool pool;
  pool.Start(4, 4, 0, [&](int worker, size_t, std::string*) {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    std::lock_guard<std::mutex> lock(frames.mutex);
    blocked[static_cast<size_t>(worker)] =
        sigismember(&mask, SIGINT) + sigismember(&mask, SIGTERM) + sigismember(&mask, SIGHUP);
    return true;
  });
  for (int frame = 0; frame < 64; ++frame) {
    size_t slot = 0;
    ASSERT_TRUE(pool.Reserve(0, nullptr, &slot));
    pool.Submit();
  }
  ASSERT_TRUE(pool.CollectAll(nullptr));
  pool.Stop();
  for (int count : blocked) {
    if (count != -1) {
      EXPECT_EQ(count, 3) << "a worker takes a termination signal";
    }
  }
  EXPECT_NE(*std::max_element(blocked.begin(), blocked.end()), -1);
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EQ(sigismember(&after, signalNumber), sigismember(&before, signalNumber)) << signalNumber;
  }
}

}  // namespace
