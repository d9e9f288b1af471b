// The analytics writer: lines reach the sink in order, batch by batch; a full queue drops
// and counts lines instead of waiting, and the drop is marked in the output where it
// happened; the close writes what is left. The background writer (a thread of its own in
// native builds) is held inside its sink by a gate, so the main thread is shown to go on while
// the disk is busy.
#include "sdk/analytics/event_writer.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace spinhole::sdk {
namespace {

using Lines = std::vector<std::string>;

// Records the batches; with `hold` set, the first batch waits in Append until Release.
class GatedSink : public EventSink {
public:
    bool hold = false;

    void Append(const Lines& lines) override {
        std::unique_lock lock(mutex_);
        batches_.push_back(lines);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !hold || released_; });
    }
    void WaitUntilWriting() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<Lines> batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Lines> batches_;
    bool entered_ = false;
    bool released_ = false;
};

TEST(EventWriterThreaded, AFullQueueDropsAndCountsWhileTheDiskIsBusy) {
    GatedSink sink;
    sink.hold = true;
    auto writer = MakeEventWriter(EventWriterKind::Background, sink, 3);
    EXPECT_TRUE(writer->Submit("a"));
    writer->RequestFlush();
    sink.WaitUntilWriting();  // the worker now sits in the sink with ["a"]

    // The main thread goes on: three lines fit, the fourth and fifth are dropped at once.
    EXPECT_TRUE(writer->Submit("b"));
    EXPECT_TRUE(writer->Submit("c"));
    EXPECT_TRUE(writer->Submit("d"));
    EXPECT_FALSE(writer->Submit("e"));
    EXPECT_FALSE(writer->Submit("f"));
    EXPECT_EQ(writer->stats().accepted, 4u);
    EXPECT_EQ(writer->stats().dropped, 2u);

    sink.Release();
    writer->Close();
    EXPECT_EQ(sink.batches(), (std::vector<Lines>{{"a"}, {"b", "c", "d", "{\"dropped\":2}"}}));
    EXPECT_EQ(writer->stats().written, 4u);
    EXPECT_FALSE(writer->Submit("late")) << "closed";
}

TEST(EventWriterThreaded, ManyFlushesKeepEveryLineInOrder) {
    GatedSink sink;
    auto writer = MakeEventWriter(EventWriterKind::Background, sink, 4096);
    Lines sent;
    for (int i = 0; i < 2000; ++i) {
        sent.push_back(std::to_string(i));
        ASSERT_TRUE(writer->Submit(sent.back()));
        if (i % 7 == 0) writer->RequestFlush();
    }
    writer->Close();
    Lines received;
    for (const Lines& batch : sink.batches())
        received.insert(received.end(), batch.begin(), batch.end());
    EXPECT_EQ(received, sent);
    EXPECT_EQ(writer->stats().dropped, 0u);
}

TEST(EventWriterPumped, WritesOnlyFromThePumpAfterARequestAndAtTheClose) {
    GatedSink sink;
    auto writer = MakeEventWriter(EventWriterKind::Pumped, sink, 2);
    writer->Submit("a");
    writer->Pump();
    EXPECT_TRUE(sink.batches().empty()) << "no flush asked for";
    writer->Submit("b");
    EXPECT_FALSE(writer->Submit("c"));
    writer->RequestFlush();
    EXPECT_TRUE(sink.batches().empty()) << "the request only marks the batch";
    writer->Pump();
    writer->Pump();  // nothing new: no empty batch
    writer->Submit("d");
    writer->Close();
    writer->Close();
    EXPECT_EQ(sink.batches(), (std::vector<Lines>{{"a", "b", "{\"dropped\":1}"}, {"d"}}));
}

}  // namespace
}  // namespace spinhole::sdk
