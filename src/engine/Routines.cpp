/*
 * Runs lists of steps and waits, with Tick counting the waits down. A new routine waits in
 * started_ while its first steps run, and Flush then moves it to routines_, the list Tick walks.
 * Stopping only sets a flag, and Flush does the erasing; a Start or Stop made from inside a step
 * leaves that to the outer call. Steps can call back in and move the vectors' contents, so
 * routines are looked up again by id after a step has run.
 */
#include "engine/Routines.h"

#include <algorithm>

namespace engine {

Routines::Id Routines::Start(const void* owner, std::vector<Item> items) {
    Routine routine;
    routine.id = nextId_++;
    routine.owner = owner;
    routine.items = std::move(items);
    Id id = routine.id;
    // The first steps run now; they may start or stop routines themselves, so the routine
    // waits in started_ and everything joins the list once the outermost start is over.
    started_.push_back(std::move(routine));
    ++starting_;
    bool waiting = RunUntilWait(id);
    --starting_;
    // The routine has no wait left, or one of its own steps stopped it; the flag makes Flush drop
    // it.
    if (!waiting) {
        if (Routine* r = Find(id)) {
            r->stopped = true;
        }
    }
    if (!ticking_ && starting_ == 0) {
        Flush();
    }
    return id;
}

void Routines::Flush() {
    std::erase_if(routines_, [](const Routine& r) { return r.stopped; });
    for (auto& r : started_) {
        if (!r.stopped) {
            routines_.push_back(std::move(r));
        }
    }
    started_.clear();
}

Routines::Id Routines::Start(const void* owner, Step first, double seconds, Step last) {
    std::vector<Item> items;
    items.emplace_back(std::move(first));
    items.emplace_back(Wait{seconds});
    items.emplace_back(std::move(last));
    return Start(owner, std::move(items));
}

bool Routines::RunUntilWait(Id id) {
    // The routine may move while its steps run (they can start routines), so it is found by id.
    while (true) {
        Routine* r = Find(id);
        if (r == nullptr || r->stopped) {
            return false;
        }
        if (r->next >= r->items.size()) {
            return false;
        }
        // next moves on before the item runs, so the call after a wait resumes behind it. With a
        // first step, a wait of 2 and a last step, Start uses up items 0 and 1, and a later Tick
        // runs item 2.
        Item& item = r->items[r->next++];
        if (auto* wait = std::get_if<Wait>(&item)) {
            // Each wait starts in full: time by which a tick overran the previous wait is not
            // taken off this one.
            r->waitLeft = wait->seconds;
            return true;
        }
        // Moved out, since the step may start a routine and make the vector reallocate, leaving
        // item dangling. Each step runs once, so the emptied item is not needed again.
        Step step = std::move(std::get<Step>(item));
        if (step) {
            step();
        }
    }
}

Routines::Routine* Routines::Find(Id id) {
    for (auto& r : routines_) {
        if (r.id == id) {
            return &r;
        }
    }
    for (auto& r : started_) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

void Routines::Stop(Id id) {
    if (Routine* r = Find(id)) {
        r->stopped = true;
    }
    if (!ticking_ && starting_ == 0) {
        Flush();
    }
}

void Routines::StopAll(const void* owner) {
    for (auto& r : routines_) {
        if (r.owner == owner) {
            r.stopped = true;
        }
    }
    // An owner may have routines that have not joined the main list yet, so both lists are marked.
    for (auto& r : started_) {
        if (r.owner == owner) {
            r.stopped = true;
        }
    }
    if (!ticking_ && starting_ == 0) {
        Flush();
    }
}

bool Routines::IsRunning(Id id) const {
    // A stopped routine can stay listed until the next Flush, so the flag has to be checked as
    // well.
    auto live = [id](const Routine& r) { return r.id == id && !r.stopped; };
    return std::any_of(routines_.begin(), routines_.end(), live) ||
           std::any_of(started_.begin(), started_.end(), live);
}

std::size_t Routines::RunningCount(const void* owner) const {
    auto mine = [owner](const Routine& r) { return r.owner == owner && !r.stopped; };
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), mine) +
                                    std::count_if(started_.begin(), started_.end(), mine));
}

std::size_t Routines::RunningCount() const {
    auto live = [](const Routine& r) { return !r.stopped; };
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), live) +
                                    std::count_if(started_.begin(), started_.end(), live));
}

void Routines::Tick(double scaledDelta) {
    ticking_ = true;
    // Ids are gathered before any step runs. A routine started by one of these steps goes to
    // started_, so this tick's delta does not shorten its wait.
    std::vector<Id> due;
    for (auto& r : routines_) {
        if (r.stopped) {
            continue;
        }
        r.waitLeft -= scaledDelta;
        // The margin absorbs rounding: taking 0.1 off a wait of 1 ten times leaves about 1.4e-16,
        // not 0.
        if (r.waitLeft <= 1e-9) {
            due.push_back(r.id);
        }
    }
    for (Id id : due) {
        Routine* r = Find(id);
        // Checked again because an earlier step in this loop may have stopped this routine.
        if (r != nullptr && !r->stopped && !RunUntilWait(id)) {
            if (Routine* done = Find(id)) {
                done->stopped = true;
            }
        }
    }
    ticking_ = false;
    Flush();
}

double Routines::NextDue() const {
    double next = -1;
    for (const auto& r : routines_) {
        if (!r.stopped && (next < 0 || r.waitLeft < next)) {
            // Raised to at least 0, so that an overdue wait is not mistaken for the negative value
            // that means nothing waits.
            next = std::max(0.0, r.waitLeft);
        }
    }
    return next;
}

}  // namespace engine
