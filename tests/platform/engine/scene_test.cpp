/*
 * Checks the life of instances in a scene: creation, the step, alarm and animation passes, drawing
 * order, rest and deactivation, destruction, and the queries that find them. Instances write each
 * event they get into a shared trace, which a test empties with take() before the part it wants to
 * compare. The passes are called one by one in a fixed order by a helper, and drawing is called
 * apart from them. Destroying runs its event at once and hides the instance, while the memory is
 * freed later, by flush() or during the frame, so tests keep handles where a pointer would go
 * stale.
 */
#include "platform/engine/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"

namespace kv {
namespace {

// Shared by the tracing instances and the layer recorder further down, so layer brackets and draw
// events appear in one order.
std::vector<std::string> g_trace;

// Records every event it gets as "name:event".
struct Tracer : Instance {
    std::string name;
    void rec(const char* ev) { g_trace.push_back(name + ":" + ev); }
    void on_create() override { rec("create"); }
    void on_begin_step() override { rec("begin"); }
    void on_step() override { rec("step"); }
    void on_end_step() override { rec("end"); }
    void on_draw_begin() override { rec("draw_begin"); }
    void on_draw() override { rec("draw"); }
    void on_draw_end() override { rec("draw_end"); }
    void on_draw_gui() override { rec("gui"); }
    void on_draw_gui_end() override { rec("gui_end"); }
    void on_destroy() override { rec("destroy"); }
    // The index is part of the entry, as in "alarm3". The temporary string lives until rec() has
    // returned, so the pointer into it stays valid.
    void on_alarm(int a) override { rec(("alarm" + std::to_string(a)).c_str()); }
    void on_animation_end() override { rec("anim_end"); }
};
// Adds nothing of its own; it exists so that visits and counts by type have a subclass to find.
struct SubTracer : Tracer {};
// Overrides no event at all, which makes it the case of an instance the event passes have nothing
// to call on.
struct Plain : Instance {};

// A new scene for each test, while the trace is global and has to be emptied by hand.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_trace.clear();
        log_set_quiet(true);
    }
    // The name is set by the init callback, which runs before the create event. Set after create()
    // returned, it would be missing from the "create" entry.
    Tracer* make(const std::string& name, std::string_view layer = "Units", double x = 0,
                 double y = 0) {
        return scene.create<Tracer>(layer, x, y, [&](Tracer& t) { t.name = name; });
    }
    // Makes a given type but returns the base pointer; a test that needs the subclass's own fields
    // casts it back.
    template <class T = Tracer>
    Tracer* make_as(const std::string& name, std::string_view layer = "Units") {
        return scene.create<T>(layer, 0, 0, [&](T& t) { t.name = name; });
    }
    // One frame without drawing. Alarms run between begin step and step, and animation comes last,
    // so a step sees the picture index of the frame before.
    void frame() {
        scene.run_begin_step();
        scene.run_alarms();
        scene.run_step();
        scene.run_end_step();
        scene.run_animation();
    }
    // Returns the trace so far and leaves it empty.
    std::vector<std::string> take() { return std::exchange(g_trace, {}); }
    Scene scene;
};

using Trace = std::vector<std::string>;

// A pass reaches all instances before the next pass starts, and it goes by creation and not by
// layer: "b" on the GUI layer keeps its place between the two on "Units".
TEST_F(SceneTest, StepPassesRunInOrderAcrossInstances) {
    make("a");
    make("b", "GUI");
    make_as<SubTracer>("c");  // inherits its events from Tracer
    // Drops the create entries, so that the comparison starts at the frame.
    take();
    frame();
    EXPECT_EQ(take(), (Trace{"a:begin", "b:begin", "c:begin", "a:step", "b:step", "c:step", "a:end",
                             "b:end", "c:end"}));
}

TEST_F(SceneTest, InitRunsBeforeCreateAndSeesPosition) {
    double seen_x = -1;
    std::string name_in_create;
    struct Probe : Instance {
        std::string label;
        std::string* out = nullptr;
        void on_create() override { *out = label; }
    };
    // The order inside create() is position, init callback, create event. That lets init read the
    // position and lets on_create rely on fields the caller has set.
    Probe* p = scene.create<Probe>("GUI", 12, 34, [&](Probe& pr) {
        seen_x = pr.x;
        pr.label = "from init";
        pr.out = &name_in_create;
    });
    EXPECT_EQ(seen_x, 12);
    EXPECT_EQ(name_in_create, "from init");
    // The start position is kept apart from x and y, which may change later.
    EXPECT_EQ(p->xstart, 12);
    EXPECT_EQ(p->ystart, 34);
    EXPECT_EQ(p->layer_name(), "GUI");
}

TEST_F(SceneTest, DrawOrderIsLayerDepthThenInstanceDepthThenCreation) {
    // "Tiles" lies behind "Units", which lies behind "GUI".
    Tracer* gui = make("gui", "GUI");
    // A greater depth is further back and is drawn earlier. The layer decides first, the
    // instance's own depth second, and for equal depths the earlier created one goes first, as u1
    // does before u3.
    Tracer* u1 = make("u1", "Units");
    Tracer* u2 = make("u2", "Units");
    Tracer* u3 = make("u3", "Units");
    Tracer* tile = make("tile", "Tiles");
    u1->depth = 0;
    u2->depth = 5;  // further back than u1 and u3
    u3->depth = 0;
    (void)gui;
    (void)tile;
    take();
    scene.run_draw_world();
    Trace draws;
    for (auto& t : take())
        if (t.ends_with(":draw")) draws.push_back(t);
    EXPECT_EQ(draws, (Trace{"tile:draw", "u2:draw", "u1:draw", "u3:draw", "gui:draw"}));

    // Changing a depth re-sorts on the next draw.
    u3->depth = 10;
    // Depth is a plain field written directly, so the draw itself has to notice that the order
    // changed.
    scene.run_draw_world();
    draws.clear();
    for (auto& t : take())
        if (t.ends_with(":draw")) draws.push_back(t);
    EXPECT_EQ(draws, (Trace{"tile:draw", "u3:draw", "u2:draw", "u1:draw", "gui:draw"}));
}

TEST_F(SceneTest, EachDrawPassCompletesBeforeTheNext) {
    make("a", "GUI");
    make("b", "Tiles");
    take();
    scene.run_draw_world();
    // "b" was made second but lies on the layer further back, so it goes first in each of the
    // passes.
    EXPECT_EQ(take(), (Trace{"b:draw_begin", "a:draw_begin", "b:draw", "a:draw", "b:draw_end",
                             "a:draw_end"}));
    scene.run_draw_gui();
    EXPECT_EQ(take(), (Trace{"b:gui", "a:gui", "b:gui_end", "a:gui_end"}));
}

// A screen overlay on the furthest layer (the application object on "main_layer") still draws
// each screen pass after every layer's instances; the world passes keep the layer order.
TEST_F(SceneTest, ScreenFrontInstancesDrawEachScreenPassLast) {
    Tracer* curtain = make("curtain", "main_layer");
    // Moves the instance to the end of the screen passes whatever its layer is. Without it the
    // furthest layer would put the curtain behind everything.
    curtain->screen_front = true;
    make("units", "Units");
    make("front_layer", "InkStainLayer");
    Tracer* window = make("window", "GUI_1");
    window->screen_front = true;
    window->depth = 5;  // further back than the curtain among the front ones
    curtain->depth = -2000;
    take();
    scene.run_draw_gui();
    // The two front ones follow the rest and are sorted between themselves by depth: the window
    // with 5, then the curtain with -2000. The end pass repeats the same order.
    EXPECT_EQ(take(),
              (Trace{"units:gui", "front_layer:gui", "window:gui", "curtain:gui", "units:gui_end",
                     "front_layer:gui_end", "window:gui_end", "curtain:gui_end"}));
    scene.run_draw_world();
    const Trace world = take();
    // Stops here on an empty trace, as reading the front of an empty vector is undefined.
    ASSERT_FALSE(world.empty());
    EXPECT_EQ(world.front(), "curtain:draw_begin");
}

TEST_F(SceneTest, InvisibleInstancesGetNoDrawEvents) {
    // The flag covers the begin and end passes and the GUI passes as well as the plain draw.
    make("a")->visible = false;
    take();
    scene.run_draw_world();
    scene.run_draw_gui();
    EXPECT_TRUE(take().empty());
}

TEST_F(SceneTest, RuntimeLayersAndUnknownLayersGetDepths) {
    // A depth of 5000 puts the new layer behind "Units", which the first place in the draw order
    // shows.
    scene.add_layer("Far", 5000);
    make("far", "Far");
    make("near", "NoSuchLayer");  // added at depth 0, in front of every standard layer
    make("units", "Units");
    EXPECT_EQ(scene.layer_depth("NoSuchLayer"), 0);
    take();
    scene.run_draw_world();
    Trace draws;
    for (auto& t : take())
        if (t.ends_with(":draw")) draws.push_back(t);
    EXPECT_EQ(draws, (Trace{"far:draw", "units:draw", "near:draw"}));
}

TEST_F(SceneTest, NanDepthDoesNotBreakDrawing) {
    // NaN compares false with everything, so a plain comparison of depths would break the strict
    // order std::sort relies on, and the sort could run out of its range. Every third instance
    // gets one, 14 of the 40.
    for (int i = 0; i < 40; ++i)
        make("x" + std::to_string(i))->depth = (i % 3 == 0) ? std::nan("") : i;
    take();
    scene.run_draw_world();
    int draws = 0;
    for (auto& t : take()) draws += t.ends_with(":draw");
    // Checks that nobody is lost or drawn twice. Where the NaN ones end up in the order is left
    // open.
    EXPECT_EQ(draws, 40);
}

// ---- rest

TEST_F(SceneTest, RestingInstanceSkipsStepsAlarmsAndAnimationButStillDraws) {
    Tracer* a = make("a");
    Tracer* b = make("b");
    // Sprite, alarm and position are set so that a frame would change something in each of the
    // three; the checks below then show that resting held them still.
    b->sprite_index = "s_any";
    b->alarm[2] = 1;
    b->x = 5;
    scene.rest(*b);
    EXPECT_TRUE(scene.resting(*b));
    take();
    frame();
    frame();
    EXPECT_EQ(take(), (Trace{"a:begin", "a:step", "a:end", "a:begin", "a:step", "a:end"}));
    EXPECT_EQ(b->alarm[2], 1);       // waits with it
    EXPECT_EQ(b->image_index, 0.0);  // not advanced
    EXPECT_EQ(b->xprevious, 0.0);    // not brought up to date
    scene.run_draw_world();
    auto draws = take();
    EXPECT_NE(std::find(draws.begin(), draws.end(), "b:draw"), draws.end());
    // Resting is weaker than being inactive: an inactive instance would be missing from both of
    // these queries.
    EXPECT_EQ(scene.count<Tracer>(), 2);  // still visited and found
    EXPECT_EQ(scene.find<Tracer>(b->id()), b);
    scene.wake(*b);
    EXPECT_FALSE(scene.resting(*b));
    frame();
    // The alarm stood at 1 through the rest, so it fires in the first frame awake. "a" has no
    // sprite and gets no animation end.
    EXPECT_EQ(take(), (Trace{"a:begin", "b:begin", "b:alarm2", "a:step", "b:step", "a:end",
                             "b:end", "b:anim_end"}));
    (void)a;
}

TEST_F(SceneTest, InstanceWokenDuringAPassGetsThatPassLaterInOrder) {
    struct Waker : Tracer {
        InstanceId other;
        void on_step() override {
            // Looked up by handle, and through the search that also returns inactive instances;
            // null if it is gone.
            rec("step");
            if (Instance* o = scene()->find_any(other)) scene()->wake(*o);
        }
    };
    Waker* w = scene.create<Waker>("Units", 0, 0, [](Waker& t) { t.name = "w"; });
    Tracer* r = make("r");
    // A handle and not a pointer, so the lookup would give null if the instance had been
    // destroyed.
    w->other = r->id();
    scene.rest(*r);
    take();
    // "r" was created after the waker, so the step pass has not come to its place when it is woken
    // and still gives it this step.
    frame();
    // Asleep for the begin step, awake from the waker's step on.
    EXPECT_EQ(take(), (Trace{"w:begin", "w:step", "r:step", "w:end", "r:end"}));
}

TEST_F(SceneTest, WokenInstancesTakeTheirPlacesInCreationOrder) {
    Tracer* a = make("a");
    Tracer* b = make("b");
    make("c");
    Tracer* d = make("d");
    make("e");
    // Put to rest in mixed order, so the result cannot depend on the order of the rest calls.
    for (Tracer* t : {b, d, a}) scene.rest(*t);
    take();
    frame();
    EXPECT_EQ(take(), (Trace{"c:begin", "e:begin", "c:step", "e:step", "c:end", "e:end"}));
    // Woken out of order, and one told twice.
    for (Tracer* t : {d, a, b, d}) scene.wake(*t);
    a->alarm[0] = 1;
    d->alarm[0] = 1;
    take();
    frame();
    // Waking restores the places by creation, not by the order of the wake calls. "d" was woken
    // twice and still appears once in each pass.
    EXPECT_EQ(take(), (Trace{"a:begin", "b:begin", "c:begin", "d:begin", "e:begin", "a:alarm0",
                             "d:alarm0", "a:step", "b:step", "c:step", "d:step", "e:step", "a:end",
                             "b:end", "c:end", "d:end", "e:end"}));
}

TEST_F(SceneTest, RestsAndWakesDuringAPassFollowTheWalk) {
    // In its step, m wakes one before it and one after it, puts a later one to rest and makes
    // a new instance; another puts itself to rest in its step.
    struct Mover : Tracer {
        InstanceId before, after, late;
        bool rests_itself = false;
        void on_step() override {
            rec("step");
            Scene* s = scene();
            if (rests_itself) {
                s->rest(*this);
                return;
            }
            // One of the two lies before the walk and one after it, which decides whether it still
            // gets a step in this pass.
            for (InstanceId id : {before, after})
                if (Instance* o = s->find_any(id)) s->wake(*o);
            if (Instance* o = s->find_any(late)) s->rest(*o);
            s->create<Tracer>("Units", 0, 0, [](Tracer& t) { t.name = "new"; });
        }
    };
    Tracer* before = make("before");
    Mover* m = scene.create<Mover>("Units", 0, 0, [](Mover& t) { t.name = "m"; });
    Tracer* after = make("after");
    Tracer* late = make("late");
    scene.create<Mover>("Units", 0, 0, [](Mover& t) {
        t.name = "self";
        t.rests_itself = true;
    });
    make("tail");
    // The handles are filled in now because "after" and "late" did not exist when m was created.
    m->before = before->id();
    m->after = after->id();
    m->late = late->id();
    scene.rest(*before);
    scene.rest(*after);
    take();
    scene.run_step();
    // The walk has passed "before", so it gets no step. "late" goes to rest before its turn and
    // drops out. "new" gets its create event at once, but the step pass does not reach out to it.
    EXPECT_EQ(take(), (Trace{"m:step", "new:create", "after:step", "self:step", "tail:step"}));
    scene.run_end_step();
    // By the next pass "before" and "new" have joined. "self" and "late" are resting and are left
    // out.
    EXPECT_EQ(take(), (Trace{"before:end", "m:end", "after:end", "tail:end", "new:end"}));
}

TEST_F(SceneTest, RestingInstanceWakesWhenItsAnchorGoesAndSlotsAreReusedAwake) {
    Tracer* anchor = make("anchor");
    const InstanceId anchor_id = anchor->id();
    Tracer* r = make("r");
    // The anchor is another instance whose destruction ends this rest, so the sleeper cannot miss
    // that the thing it relied on is gone.
    scene.rest(*r, anchor_id);
    scene.rest(*r, anchor_id);  // said twice: still one entry
    frame();
    anchor->destroy();
    // Holds right after destroy(), before a frame or a flush has run.
    EXPECT_FALSE(scene.resting(*r));
    take();
    frame();
    EXPECT_EQ(take(), (Trace{"r:begin", "r:step", "r:end"}));
    // An anchor that is not there leaves it awake.
    scene.rest(*r, anchor_id);
    // The anchor's handle is stale by now. Resting on it would mean waiting for a destruction that
    // has already happened.
    EXPECT_FALSE(scene.resting(*r));
    // A slot freed while resting comes back awake for its next instance.
    scene.rest(*r);
    r->destroy();
    // Frees the destroyed instance, so that its slot can be given to the next one.
    scene.flush();
    Tracer* n = make("n");
    EXPECT_FALSE(scene.resting(*n));
    take();
    frame();
    EXPECT_EQ(take(), (Trace{"n:begin", "n:step", "n:end"}));
}

TEST_F(SceneTest, DestroyedCountsGoByTypeAndItsSubclasses) {
    Tracer* t = make("t");
    Tracer* sub = make_as<SubTracer>("sub");
    Plain* plain = scene.create<Plain>("Units", 0, 0);
    // Counted from the first question about each type on.
    EXPECT_EQ(scene.destroyed_count<Tracer>() + scene.destroyed_count<SubTracer>() +
                  scene.destroyed_count<Plain>() + scene.destroyed_count<Instance>(),
              0u);
    // Counts over all scenes of the program, those of earlier tests included, so only the
    // difference is compared.
    const std::uint64_t downs = Scene::scenes_taken_down();
    struct Case {
        Instance* gone;
        std::uint64_t tracers, subs, plains, all;
    };
    // Running totals after each step. The subclass instance counts for itself, for Tracer and for
    // Instance; the plain one leaves both tracer totals alone; the last one adds to Tracer and
    // Instance but not to SubTracer.
    for (const Case& c : {Case{sub, 1, 1, 0, 1}, Case{plain, 1, 1, 1, 2}, Case{t, 2, 1, 1, 3}}) {
        c.gone->destroy();
        c.gone->destroy();  // said twice: counted once
        EXPECT_EQ(scene.destroyed_count<Tracer>(), c.tracers);
        EXPECT_EQ(scene.destroyed_count<SubTracer>(), c.subs);
        EXPECT_EQ(scene.destroyed_count<Plain>(), c.plains);
        EXPECT_EQ(scene.destroyed_count<Instance>(), c.all);
    }
    scene.flush();
    // Freeing the instances does not count them a second time or reset the total.
    EXPECT_EQ(scene.destroyed_count<Instance>(), 3u);
    { Scene other; }
    // The short-lived empty scene above adds exactly one.
    EXPECT_EQ(Scene::scenes_taken_down(), downs + 1);
}

// ---- alarms and timers

TEST_F(SceneTest, AlarmFiresAfterItsFrameCount) {
    Tracer* t = make("a");
    t->alarm[3] = 2;  // set outside the frame: counted in the next two alarm passes
    take();
    frame();
    // The pass counts down first and fires when the count runs out: 2 becomes 1 here, and the next
    // pass fires it.
    EXPECT_EQ(t->alarm[3], 1);
    for (auto& s : take()) EXPECT_NE(s, "a:alarm3");
    frame();
    auto tr = take();
    EXPECT_NE(std::find(tr.begin(), tr.end(), "a:alarm3"), tr.end());
    // -1 is the value of an alarm that is not running, so a fired one does not repeat.
    EXPECT_EQ(t->alarm[3], -1);
    // Alarm fires between begin step and step.
    EXPECT_EQ(tr, (Trace{"a:begin", "a:alarm3", "a:step", "a:end"}));
}

TEST_F(SceneTest, AlarmSetToZeroNeverFiresAndAlarmCanRearmItself) {
    struct Rearm : Instance {
        int fired = 0;
        void on_alarm(int) override {
            // The slot is free again when its event runs, so setting it inside the event holds. It
            // then fires in the next frame's pass, giving three firings in three frames, after
            // which it is left alone.
            if (++fired < 3) alarm[0] = 1;
        }
    };
    Rearm* r = scene.create<Rearm>("Units", 0, 0);
    r->alarm[0] = 1;
    r->alarm[1] = 0;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(r->fired, 3);
    // Setting 0 does not mean "now": the slot goes to idle without an event.
    EXPECT_EQ(r->alarm[1], -1);
}

TEST_F(SceneTest, InactiveInstanceAlarmsWait) {
    Tracer* t = make("a");
    t->alarm[0] = 1;
    scene.deactivate(*t);
    frame();
    frame();
    // Two frames went by and the count did not move. It goes on from the same value once the
    // instance is active again.
    EXPECT_EQ(t->alarm[0], 1);
    scene.activate(*t);
    take();
    frame();
    auto tr = take();
    EXPECT_NE(std::find(tr.begin(), tr.end(), "a:alarm0"), tr.end());
}

TEST_F(SceneTest, OneShotTimerFiresOnItsFrame) {
    Tracer* owner = make("o");
    int fired_at = -1;
    int frame_no = 0;
    // The callback reads the loop's frame number when it runs, so fired_at holds the frame it ran
    // in.
    TimerId id = scene.call_later(*owner, 3, [&] { fired_at = frame_no; });
    EXPECT_TRUE(scene.timer_pending(id));
    for (frame_no = 1; frame_no <= 5; ++frame_no) frame();
    EXPECT_EQ(fired_at, 3);
    EXPECT_FALSE(scene.timer_pending(id));
    // A timer that has fired is gone, and cancelling it reports that there was nothing to cancel.
    EXPECT_FALSE(scene.cancel_timer(id));
}

TEST_F(SceneTest, TimersCancelledWithOwnerOrByHandle) {
    Tracer* owner = make("o");
    int fired = 0;
    // The three timers add 1, 10 and 100, so the sum tells which of them ran.
    scene.call_later(*owner, 1, [&] { ++fired; });
    TimerId other = scene.call_later(InstanceId::none(), 1, [&] { fired += 10; });
    TimerId kept = scene.call_later(InstanceId::none(), 1, [&] { fired += 100; });
    // Takes the owner's timer with it. The other two have no owner and are not touched.
    owner->destroy();
    EXPECT_TRUE(scene.cancel_timer(other));
    frame();
    frame();
    // Just the third timer ran, and it ran once over the two frames.
    EXPECT_EQ(fired, 100);
    EXPECT_FALSE(scene.timer_pending(kept));
}

TEST_F(SceneTest, TimerOfInactiveOwnerWaitsAndTimerMayStartTimers) {
    Tracer* owner = make("o");
    std::vector<int> order;
    scene.call_later(*owner, 1, [&] {
        order.push_back(1);
        // Started from a timer: not run in the same pass.
        scene.call_later(*owner, 1, [&] { order.push_back(2); });
    });
    // The timer belongs to an inactive owner, so its count stands still during the next frame.
    scene.deactivate(*owner);
    frame();
    EXPECT_TRUE(order.empty());
    scene.activate(*owner);
    frame();
    EXPECT_EQ(order, (std::vector<int>{1}));
    // The inner timer was started with a delay of 1 inside the pass before, so this is the first
    // pass that counts it.
    frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// ---- destruction and handles

TEST_F(SceneTest, SelfDestructionInsideEventIsDeferredAndFinal) {
    struct Suicide : Tracer {
        void on_step() override {
            Tracer::on_step();
            // Runs the destroy event right here and hides the instance from lookups, but the
            // object stays in memory until its own event has returned. Freeing it at once would
            // leave the next line working on freed memory.
            destroy();
            rec("after_destroy");  // the object is still valid here
        }
    };
    Tracer* s = make_as<Suicide>("s");
    InstanceId id = s->id();
    take();
    frame();
    // The destroy event sits inside the step. No end step follows, because the later passes skip a
    // destroyed instance.
    EXPECT_EQ(take(), (Trace{"s:begin", "s:step", "s:destroy", "s:after_destroy"}));
    EXPECT_EQ(scene.find(id), nullptr);
    frame();
    EXPECT_TRUE(take().empty());
}

TEST_F(SceneTest, DestroyingAnotherMidPassSkipsItsEvents) {
    struct Killer : Tracer {
        InstanceId victim;
        void on_step() override {
            Tracer::on_step();
            // The lookup gives null if the victim is gone already, so a second step would do
            // nothing.
            if (Instance* v = scene()->find(victim)) v->destroy();
        }
    };
    Tracer* k = make_as<Killer>("k");
    Tracer* v = make("v");
    static_cast<Killer*>(k)->victim = v->id();
    take();
    frame();
    // "v" had its begin step before it was destroyed. Its step in the running pass and its end
    // step are both skipped.
    EXPECT_EQ(take(), (Trace{"k:begin", "v:begin", "k:step", "v:destroy", "k:end"}));
    EXPECT_EQ(scene.count<Tracer>(), 1);
}

TEST_F(SceneTest, DestroyedInstanceLeavesQueriesAtOnceAndDestroyRunsOnce) {
    Tracer* t = make("t", "Units", 10, 10);
    // The box is relative to the position: around (10, 10) it covers 5 to 15, so the point query
    // below would hit if the instance were still visible.
    t->set_bbox(-5, -5, 5, 5);
    InstanceId id = t->id();
    t->destroy();
    t->destroy();
    // The second destroy() call adds no event.
    EXPECT_EQ(take(), (Trace{"t:create", "t:destroy"}));
    EXPECT_EQ(scene.find(id), nullptr);
    // This search still returns inactive instances, but not destroyed ones.
    EXPECT_EQ(scene.find_any(id), nullptr);
    EXPECT_EQ(scene.count<Tracer>(), 0);
    EXPECT_TRUE(scene.at_point<Tracer>(10, 10).empty());
    EXPECT_EQ(scene.first<Tracer>(), nullptr);
}

TEST_F(SceneTest, StaleHandleStaysDeadAfterSlotIsReused) {
    Tracer* a = make("a");
    // Copied before the flush, because the instance itself is freed there.
    InstanceId old = a->id();
    a->destroy();
    scene.flush();
    Tracer* b = make("b");
    EXPECT_EQ(b->id().index, old.index);  // the slot is reused...
    EXPECT_EQ(scene.find(old), nullptr);  // ...but not under the old handle
    EXPECT_EQ(scene.find<Tracer>(b->id()), b);
    // The index is the same, so the two handles differ in their generation. That is what keeps an
    // old handle from reaching the slot's new owner.
    EXPECT_FALSE(old == b->id());
}

TEST_F(SceneTest, HandleNumbersRoundTripAndNoneIsMinusFour) {
    EXPECT_EQ(InstanceId::none().to_number(), -4);
    EXPECT_EQ(noone, -4);
    // Both -4 and -1 read from a file mean "no instance".
    EXPECT_TRUE(InstanceId::from_number(-4).is_none());
    EXPECT_TRUE(InstanceId::from_number(-1).is_none());
    Tracer* a = make("a");
    a->destroy();
    scene.flush();
    Tracer* b = make("b");  // generation 2 in slot 0
    // The number carries slot and generation together. The slot was used once before, so a number
    // made from the index alone would lose the difference.
    const std::int64_t n = b->id().to_number();
    // A real handle is never negative, so it cannot be confused with the -4 for none.
    EXPECT_GE(n, 0);
    EXPECT_EQ(scene.find(InstanceId::from_number(n)), b);
    // Garbage numbers from a file resolve to nothing rather than anything.
    for (std::int64_t junk : {std::int64_t{123456789}, std::int64_t{1} << 50, std::int64_t{-99}})
        EXPECT_EQ(scene.find(InstanceId::from_number(junk)), nullptr) << junk;
}

TEST_F(SceneTest, FindChecksType) {
    Tracer* t = make("t");
    Plain* p = scene.create<Plain>("Units", 0, 0);
    EXPECT_EQ(scene.find<Tracer>(t->id()), t);
    // A handle to another type gives null and not a wrongly cast pointer.
    EXPECT_EQ(scene.find<Tracer>(p->id()), nullptr);
    EXPECT_EQ(scene.find<Plain>(p->id()), p);
}

TEST_F(SceneTest, DestroyEventMayDestroyChildren) {
    struct Parent : Tracer {
        InstanceId child;
        void on_destroy() override {
            Tracer::on_destroy();
            // Destroying from inside a destroy event is allowed. The child's event runs inside the
            // parent's, so the trace shows "p" first and then "c".
            if (Instance* c = scene()->find(child)) c->destroy();
        }
    };
    auto* p = static_cast<Parent*>(make_as<Parent>("p"));
    p->child = make("c")->id();
    take();
    p->destroy();
    EXPECT_EQ(take(), (Trace{"p:destroy", "c:destroy"}));
    scene.flush();
    EXPECT_EQ(scene.instance_count(), 0u);
}

TEST_F(SceneTest, DestroyEverythingReachesInactiveInstances) {
    make("a");
    Tracer* b = make("b");
    scene.deactivate(*b);
    take();
    // Runs the destroy events of inactive instances too and leaves the scene empty without a
    // separate flush.
    scene.destroy_everything();
    EXPECT_EQ(take(), (Trace{"a:destroy", "b:destroy"}));
    EXPECT_EQ(scene.instance_count(), 0u);
}

// ---- visiting

TEST_F(SceneTest, EachVisitsSubclassesInCreationOrder) {
    make("a");
    make_as<SubTracer>("b");
    scene.create<Plain>("Units", 0, 0);
    make("c");
    std::vector<std::string> seen;
    // A visit by a base type covers its subclasses in the order of creation; the Plain instance is
    // not a Tracer and is passed over.
    scene.each<Tracer>([&](Tracer& t) { seen.push_back(t.name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    seen.clear();
    // The visitor may take the base type, since a SubTracer converts to it.
    scene.each<SubTracer>([&](Tracer& t) { seen.push_back(t.name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
    EXPECT_EQ(scene.count<Instance>(), 4);
    // A subclass created after the first visit joins the list too.
    make_as<SubTracer>("d");
    // Five were created in all. The Plain one does not count here, and the late subclass shows up
    // under both its own type and its base.
    EXPECT_EQ(scene.count<Tracer>(), 4);
    EXPECT_EQ(scene.count<SubTracer>(), 2);
}

TEST_F(SceneTest, VisitorReturningFalseStopsTheVisit) {
    for (const char* n : {"a", "b", "c"}) make(n);
    std::string seen;
    // A visitor that returns a bool can end the visit. The instance it returned false for has been
    // handled already, so the result is "ab" and not "a".
    scene.each<Tracer>([&](Tracer& t) {
        seen += t.name;
        return t.name != "b";
    });
    EXPECT_EQ(seen, "ab");
}

TEST_F(SceneTest, EachIsSafeAgainstCreationAndDestructionDuringTheVisit) {
    for (int i = 0; i < 5; ++i) make("t" + std::to_string(i));
    std::vector<std::string> seen;
    scene.each<Tracer>([&](Tracer& t) {
        seen.push_back(t.name);
        if (t.name == "t1") {
            // The hundred new ones are not visited in this round: the visit covers what was there
            // when it began, as the names seen below confirm.
            for (int i = 0; i < 100; ++i) make("new");           // forces the list to grow
            scene.find(scene.first<Tracer>()->id())->destroy();  // t0, already visited
        }
        if (t.name == "t2") {
            Tracer* t4 = nullptr;
            // A visit inside a visit over the same type is allowed.
            scene.each<Tracer>([&](Tracer& u) {
                if (u.name == "t4") t4 = &u;
            });
            t4->destroy();  // not yet visited: skipped
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    // Of the five, t0 and t4 are gone, and the hundred created during the visit are left.
    EXPECT_EQ(scene.count<Tracer>(), 3 + 100);
}

// ---- activation

TEST_F(SceneTest, DeactivationByLayerTypeAndInstanceHidesFromEverything) {
    Tracer* u = make("u", "Units", 5, 5);
    Tracer* g = make("g", "GUI", 5, 5);
    Tracer* s = make_as<SubTracer>("s", "GUI");
    Plain* p = scene.create<Plain>("GUI", 5, 5);
    // The list needs its type spelled out, because its elements are pointers to different classes
    // with one common base.
    for (Instance* i : std::initializer_list<Instance*>{u, g, s, p}) i->set_bbox(-1, -1, 1, 1);
    // The helper places it at (0, 0). Moved here, it would be hit by the point queries if it were
    // active.
    s->x = s->y = 5;

    auto names = [&] {
        std::vector<std::string> v;
        scene.each<Tracer>([&](Tracer& t) { v.push_back(t.name); });
        return v;
    };
    // Reaches instances of each type on that layer: g, s and the Plain one.
    scene.deactivate_layer("GUI");
    EXPECT_EQ(names(), (std::vector<std::string>{"u"}));
    EXPECT_EQ(scene.find(g->id()), nullptr);
    EXPECT_EQ(scene.find_any(g->id()), g);  // kept, with its fields
    // Four boxes lie over this point, and just the one on "Units" is still found.
    EXPECT_EQ(scene.at_point<Instance>(5, 5).size(), 1u);
    take();
    frame();
    scene.run_draw_world();
    for (auto& t : take()) EXPECT_EQ(t.substr(0, 2), "u:") << t;

    scene.activate_layer("GUI");
    // s was made active again with its layer a line above and is now hidden for its type, while g
    // stays.
    scene.deactivate_type<SubTracer>();
    EXPECT_EQ(names(), (std::vector<std::string>{"u", "g"}));
    scene.deactivate(*u);
    EXPECT_EQ(names(), (std::vector<std::string>{"g"}));
    EXPECT_EQ(scene.at_point<Instance>(5, 5).size(), 2u);  // g and the Plain

    scene.deactivate_all();
    EXPECT_EQ(scene.count<Instance>(), 0);
    // Brings back the ones hidden by type, by instance and by the call before, without regard to
    // how each was hidden.
    scene.activate_all();
    EXPECT_EQ(scene.count<Instance>(), 4);
}

TEST_F(SceneTest, InstancesCreatedOnADeactivatedLayerAreActive) {
    make("old", "GUI");
    // Acts on the instances that are on the layer now. It is not a lasting state of the layer, so
    // the one created next starts active.
    scene.deactivate_layer("GUI");
    make("new", "GUI");
    std::vector<std::string> v;
    scene.each<Tracer>([&](Tracer& t) { v.push_back(t.name); });
    EXPECT_EQ(v, (std::vector<std::string>{"new"}));
}

// ---- registry

struct RegisteredCell : Tracer {};

TEST_F(SceneTest, CreateByNameUsesRegistryAndRefusesUnknownNames) {
    // Ties the name to the class, so that an instance can be made from a string read at run time.
    register_type<RegisteredCell>("o_test_cell");
    Instance* c = scene.create_by_name("o_test_cell", "Tiles", 3, 4);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<RegisteredCell*>(c), nullptr);
    EXPECT_EQ(c->x, 3);
    EXPECT_EQ(registered_type_name(*c), "o_test_cell");
    // An instance made by name joins the lists of its base types like one made through create().
    EXPECT_EQ(scene.count<Tracer>(), 1);  // found by visits of its base

    // Empties the recent log text, so the search below finds just what the two refused calls
    // wrote.
    log_take_recent();
    EXPECT_EQ(scene.create_by_name("o_no_such_type", "Tiles", 0, 0), nullptr);
    EXPECT_EQ(scene.create_by_name("", "Tiles", 0, 0), nullptr);
    EXPECT_NE(log_take_recent().find("o_no_such_type"), std::string::npos);
    // This one is a Tracer, the base of the registered class. The name belongs to the exact class
    // and is not shared with its base.
    EXPECT_EQ(registered_type_name(*make("plain")), "");
}

// ---- queries

TEST_F(SceneTest, PointLineAndEllipseQueries) {
    // Boxes: a [0,10]x[0,10], b [20,30]x[0,10], c (0x0, never hit).
    Tracer* a = make("a", "Units", 5, 5);
    a->set_bbox(-5, -5, 5, 5);
    Tracer* b = make("b", "Units", 25, 5);
    b->set_bbox(-5, -5, 5, 5);
    // Lies in the middle of a but has neither a box nor a sprite. An empty box is never hit, so
    // "c" must not appear in a result.
    Tracer* c = make("c", "Units", 5, 5);
    // Joins the names in the order the query returned them, so "ab" checks the order as well as
    // the members.
    auto names = [](const std::vector<Tracer*>& v) {
        std::string s;
        for (auto* t : v) s += t->name;
        return s;
    };
    (void)c;
    struct Case {
        const char* what;
        std::string got;
        std::string want;
    };
    // Edges count as hits. The ellipse that passes b's corner (20, 0) has its centre at (16, -4)
    // and a radius of 5, and the corner is about 5.7 away; the one that reaches it is centred at
    // (17, -3), about 4.2 away. The line into b is at height 9.6 when x is 20, just inside the
    // box. An ellipse of no height hits nothing.
    const Case cases[] = {
        {"point inside a", names(scene.at_point<Tracer>(1, 1)), "a"},
        {"point on a's edge", names(scene.at_point<Tracer>(10, 10)), "a"},
        {"point in the gap", names(scene.at_point<Tracer>(15, 5)), ""},
        {"line through both", names(scene.on_line<Tracer>(-5, 5, 40, 5)), "ab"},
        {"line inside a", names(scene.on_line<Tracer>(2, 2, 3, 3)), "a"},
        {"line above both", names(scene.on_line<Tracer>(-5, -1, 40, -1)), ""},
        // Its own box overlaps b's corner, the segment passes outside it.
        {"diagonal past b's corner", names(scene.on_line<Tracer>(14, 0, 21, -7)), ""},
        {"diagonal into b", names(scene.on_line<Tracer>(12, 0, 22, 12)), "b"},
        {"vertical line in the gap", names(scene.on_line<Tracer>(15, -10, 15, 20)), ""},
        {"ellipse around a", names(scene.in_ellipse<Tracer>(-2, -2, 12, 12)), "a"},
        {"wide ellipse", names(scene.in_ellipse<Tracer>(-10, 0, 40, 10)), "ab"},
        // The ellipse's rectangle overlaps b's corner, the ellipse itself does not.
        {"ellipse past b's corner", names(scene.in_ellipse<Tracer>(11, -9, 21, 1)), ""},
        {"ellipse reaching b's corner", names(scene.in_ellipse<Tracer>(12, -8, 22, 2)), "b"},
        {"flat ellipse", names(scene.in_ellipse<Tracer>(0, 5, 10, 5)), ""},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
}

TEST_F(SceneTest, BoxComesFromSpriteSizeOriginAndScale) {
    // The lookup is global, so it is taken out again at the end of the test. The four numbers are
    // width, height and the origin inside the sprite.
    set_sprite_size_lookup([](const std::string& s) {
        return s == "s_box" ? SpriteSize{20, 10, 10, 5} : SpriteSize{};
    });
    Tracer* t = make("t", "Units", 100, 100);
    EXPECT_TRUE(t->bbox().empty());  // no sprite
    t->sprite_index = "s_box";
    // The origin (10, 5) sits at the position (100, 100), so the 20 x 10 sprite spans 90 to 110
    // and 95 to 105.
    BBox b = t->bbox();
    EXPECT_EQ(b.left, 90);
    EXPECT_EQ(b.right, 110);
    EXPECT_EQ(b.top, 95);
    EXPECT_EQ(b.bottom, 105);
    // The offsets -10 and 10 become 20 and -20. Left and right have to be swapped back, or the box
    // would be inside out and hit nothing.
    t->image_xscale = -2;  // mirrored and doubled
    b = t->bbox();
    EXPECT_EQ(b.left, 80);
    EXPECT_EQ(b.right, 120);
    EXPECT_EQ(scene.first_at_point<Tracer>(119, 100), t);
    t->set_bbox(0, 0, 1, 1);  // an explicit box wins
    // The explicit box spans 100 to 101, so x = 119 no longer lies inside it.
    EXPECT_EQ(scene.first_at_point<Tracer>(119, 100), nullptr);
    set_sprite_size_lookup(nullptr);
}

// ---- animation

TEST_F(SceneTest, AnimationAdvancesAndWrapsWithAnEvent) {
    set_sprite_frames_lookup([](const std::string& s) { return s == "s_four" ? 4 : 1; });
    Tracer* t = make("t");
    t->sprite_index = "s_four";
    // Half a picture per frame over four pictures makes a loop of eight frames, so sixteen frames
    // give two ends and bring the index back to 0.
    t->image_speed = 0.5;
    int ends = 0;
    for (int i = 0; i < 16; ++i) {
        take();
        frame();
        for (auto& s : take()) ends += s == "t:anim_end";
    }
    EXPECT_EQ(ends, 2);  // 8 steps per loop
    EXPECT_DOUBLE_EQ(t->image_index, 0);
    t->image_speed = -1;
    take();
    frame();
    // Running backwards from 0 gives -1, which wraps to 3 and counts as an animation end too.
    EXPECT_DOUBLE_EQ(t->image_index, 3);
    auto tr = take();
    EXPECT_NE(std::find(tr.begin(), tr.end(), "t:anim_end"), tr.end());
    // A sprite change picks up the new frame count.
    t->sprite_index = "s_one";
    t->image_speed = 1;
    frame();
    // The index was 3 and moves to 4. The new sprite has a single picture, so it wraps to 0.
    EXPECT_DOUBLE_EQ(t->image_index, 0);
    // Takes out the global lookup, so that later tests do not see its frame counts.
    set_sprite_frames_lookup(nullptr);
}

TEST_F(SceneTest, InstancesWithoutEventsAreCheapButStillAnimate) {
    set_sprite_frames_lookup([](const std::string&) { return 2; });
    // No event is overridden, so the event passes can leave it out. The animation pass must not,
    // because it also moves the picture index.
    Plain* p = scene.create<Plain>("Units", 0, 0);
    p->sprite_index = "s_two";
    p->image_speed = 1;
    frame();
    EXPECT_DOUBLE_EQ(p->image_index, 1);
    set_sprite_frames_lookup(nullptr);
}

TEST_F(SceneTest, PreviousPositionIsTakenAtFrameStart) {
    struct Mover : Instance {
        // Moves during the step, after the old position has been taken: 10 is remembered and x
        // becomes 13, then 13 is remembered in the next frame.
        void on_step() override { x += 3; }
    };
    Mover* m = scene.create<Mover>("Units", 10, 0);
    frame();
    EXPECT_EQ(m->xprevious, 10);
    EXPECT_EQ(m->x, 13);
    frame();
    EXPECT_EQ(m->xprevious, 13);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// An instance whose destructor still reaches for the scene must not crash at teardown.
struct LooksUpOnDestruction : Instance {
    InstanceId other;
    bool* found_other = nullptr;
    // Searches for the other instance while the scene itself is being taken down. That one may be
    // freed already, so the lookup has to give null rather than a dangling pointer.
    ~LooksUpOnDestruction() override {
        if (scene() && found_other) *found_other = scene()->find_any(other) != nullptr;
    }
};

TEST(SceneTeardown, DestructorsThatQueryTheSceneSeeNothing) {
    // Starts as true, so the test passes only if a destructor really ran and wrote the answer.
    bool found = true;
    {
        Scene scene;
        auto* a = scene.create<LooksUpOnDestruction>("Units", 0, 0);
        auto* b = scene.create<LooksUpOnDestruction>("Units", 0, 0);
        // Each knows the other, so one of them looks for a partner whichever is freed first.
        a->other = b->id();
        b->other = a->id();
        // Just this one reports; the other has no place to write to and skips the lookup.
        a->found_other = &found;
    }
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Does nothing for the frame calls and writes an opening and a closing bracket around each layer
// the scene announces.
class LayerRecorder : public VideoBackend {
  public:
    bool pump_events(Input&) override { return true; }
    void begin_frame() override {}
    void begin_gui() override {}
    void end_frame() override {}
    bool save_screenshot(const std::string&) override { return false; }
    void begin_layer(const Layer& l) override {
        // The effect's name is added only while the effect is switched on, so a plain layer reads
        // "[GUI" and the other "[Units desaturate".
        g_trace.push_back("[" + l.name + (l.effect_enabled ? " " + l.effect : std::string()));
    }
    void end_layer(const Layer& l) override { g_trace.push_back(l.name + "]"); }
};

class SceneLayerTest : public SceneTest {
  protected:
    // Keeps the plain draw entries and the layer brackets and drops the begin, end and GUI
    // entries, so the comparisons stay short.
    Trace draws() {
        Trace out;
        for (auto& t : take())
            if (t.ends_with(":draw") || t[0] == '[' || t.ends_with("]")) out.push_back(t);
        return out;
    }
    LayerRecorder backend;
};

TEST_F(SceneLayerTest, BackendHearsEachDrawingLayerOnceInOrder) {
    scene.add_layer("Twin", 600);  // same depth as "GUI": still drawn as a block of its own
    make("g1", "GUI")->depth = 1;
    // Its depth lies between those of g1 and g2. Sorted by instance depth alone across the two
    // equal layers, it would split the GUI block in two and open that layer twice.
    make("t1", "Twin")->depth = 0;
    make("g2", "GUI")->depth = -1;
    make("u", "Units");
    scene.set_layer_effect("Units", "desaturate", true);
    scene.set_layer_effect_param("Units", "amount", 0.5);
    // The second value replaces the first; the parameter must not be listed twice.
    scene.set_layer_effect_param("Units", "amount", 0.75);
    take();
    scene.run_draw_world(&backend);
    // Standard layers without instances are not announced.
    EXPECT_EQ(draws(), (Trace{"[Units desaturate", "u:draw", "Units]", "[GUI", "g1:draw", "g2:draw",
                              "GUI]", "[Twin", "t1:draw", "Twin]"}));
    const Layer* units = scene.layer("Units");
    // Stops here on null, as the next line reads through the pointer.
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->effect_params.size(), 1u);
    EXPECT_EQ(units->effect_params[0].second, 0.75);
}

TEST_F(SceneLayerTest, HiddenLayerSkipsDrawingButKeepsStepping) {
    make("g", "GUI");
    make("u", "Units");
    // Hides the drawing of the whole layer, and the backend does not hear of the layer either. The
    // instances on it stay active.
    scene.set_layer_visible("GUI", false);
    EXPECT_FALSE(scene.layer_visible("GUI"));
    take();
    scene.run_draw_world(&backend);
    scene.run_draw_gui();
    EXPECT_EQ(draws(), (Trace{"[Units", "u:draw", "Units]"}));
    frame();
    auto tr = take();
    EXPECT_NE(std::find(tr.begin(), tr.end(), "g:step"), tr.end());
}

TEST_F(SceneLayerTest, MovingAnInstanceToAnotherLayerChangesItsDrawPlaceAndLayerQueries) {
    Tracer* cell = make("cell", "Tiles");
    make("unit", "Units");
    // Changes the drawing place at the next draw, although the cell was created first and on a
    // layer further back.
    scene.set_layer(*cell, "Instances");  // lifted above the units
    EXPECT_EQ(cell->layer_name(), "Instances");
    take();
    scene.run_draw_world();
    EXPECT_EQ(draws(), (Trace{"unit:draw", "cell:draw"}));
    // The cell has left this layer, so hiding the layer's instances must pass it by. The layer it
    // moved to does reach it.
    scene.deactivate_layer("Tiles");
    EXPECT_TRUE(cell->active);
    scene.deactivate_layer("Instances");
    EXPECT_FALSE(cell->active);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Some objects leave a trace behind when they go; the scene must cope with that at free time.
struct LeavesAPuff : Instance {
    ~LeavesAPuff() override {
        // Creates many instances from a destructor, so the scene's lists may have to grow while it
        // is still freeing. References held into them across that call would go stale.
        if (scene())
            for (int i = 0; i < 64; ++i) scene()->create<Instance>("Units", 0, 0);
    }
};

TEST(SceneTeardown, DestructorMayCreateInstancesWhileBeingFreed) {
    Scene scene;
    // destroy() only marks them; the destructors run in the flush below.
    for (int i = 0; i < 4; ++i) scene.create<LeavesAPuff>("Units", 0, 0)->destroy();
    scene.flush();
    // Four destructors made 64 each. The 256 new ones survive the flush that created them.
    EXPECT_EQ(scene.count<Instance>(), 4 * 64);
    EXPECT_EQ(scene.count<LeavesAPuff>(), 0);
}

}  // namespace
}  // namespace kv
