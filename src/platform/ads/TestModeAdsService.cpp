/*
 * Simulates an advertising service as a small state machine driven by an injected clock.
 * Initialize only sets a deadline; Poll passes it, starts loading the placements and marks each
 * one ready when its own time comes. Show uses up a ready placement, and Skip or Close ends the
 * advert and starts the next load. One mutex guards this state and another guards the listener
 * list. Reports go through the post function after the state mutex has been released.
 */
#include "platform/ads/TestModeAdsService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ads/AdsListener.h"

namespace truco {

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    // Reached only by a value outside the enumerators.
    return "Failed";
}

// Kept apart from the service so that a report still queued when the service or a listener is
// gone finds out and is dropped, instead of calling into freed memory.
struct TestModeAdsService::Listeners {
    // Guards only the list and is released before a listener is called, so a callback may add or
    // remove listeners without deadlock.
    std::mutex mutex;
    std::vector<AdsListener*> registered;

    bool Has(AdsListener* listener) {
        std::lock_guard lock(mutex);
        return std::find(registered.begin(), registered.end(), listener) != registered.end();
    }
    std::vector<AdsListener*> Snapshot() {
        std::lock_guard lock(mutex);
        return registered;
    }
};

TestModeAdsService::TestModeAdsService(Clock clock, Post post, Options options)
    : _clock(std::move(clock)),
      _post(std::move(post)),
      _options(std::move(options)),
      _listeners(std::make_shared<Listeners>()) {
    // Placements start neither loading nor ready; Poll starts their first load once initialisation
    // completes.
    for (const PlacementSetup& setup : _options.placements) {
        _placements.push_back(Placement{setup});
    }
}

// This releases the service's shared pointer to the listeners. Queued reports hold only weak ones,
// so they find nothing and return.
TestModeAdsService::~TestModeAdsService() = default;

void TestModeAdsService::Initialize(const std::string& gameId, bool testMode) {
    if (!testMode) {
        Report([](AdsListener& l) {
            l.OnAdError("Only test adverts can be shown: initialise the service in test mode.");
        });
        return;
    }
    if (gameId.empty()) {
        Report([](AdsListener& l) { l.OnAdError("The advertising account id is empty."); });
        return;
    }
    std::lock_guard lock(_mutex);
    // A repeated call is ignored, which keeps the first account id and the first deadline.
    if (_initializing || _initialized) {
        return;
    }
    _gameId = gameId;
    _initializing = true;
    _initializedAt = _clock() + _options.initializeDelay;
}

bool TestModeAdsService::IsInitialized() const {
    std::lock_guard lock(_mutex);
    return _initialized;
}

void TestModeAdsService::AddListener(AdsListener& listener) {
    std::lock_guard lock(_listeners->mutex);
    auto& all = _listeners->registered;
    // Each listener is held once, so adding it twice does not double its reports.
    if (std::find(all.begin(), all.end(), &listener) == all.end()) {
        all.push_back(&listener);
    }
}

void TestModeAdsService::RemoveListener(AdsListener& listener) {
    std::lock_guard lock(_listeners->mutex);
    auto& all = _listeners->registered;
    all.erase(std::remove(all.begin(), all.end(), &listener), all.end());
}

bool TestModeAdsService::IsReady(const std::string& placementId) const {
    std::lock_guard lock(_mutex);
    const Placement* placement = Find(placementId);
    return _initialized && placement != nullptr && placement->ready;
}

void TestModeAdsService::Show(const std::string& placementId) {
    std::unique_lock lock(_mutex);
    Placement* placement = Find(placementId);
    std::string refusal;
    // The first matching reason wins, and the null check must come before placement->ready is
    // read.
    if (!_initialized) {
        refusal = "The advertising service is not initialised yet.";
    } else if (placement == nullptr) {
        refusal = "No placement named " + placementId + ".";
    } else if (_current.kind != TestAdvert::Kind::None) {
        refusal = "Another advert is showing.";
    } else if (!placement->ready) {
        refusal = "No advert is ready for " + placementId + ".";
    }
    if (!refusal.empty()) {
        // The post function might run its task at once, and a callback that calls back into the
        // service would then lock this non-recursive mutex a second time.
        lock.unlock();
        ReportFailure(placementId, refusal);
        return;
    }
    // The advert is used up when it starts; its replacement begins to load only in EndAdvert, so
    // the placement is not ready while it is on screen.
    placement->ready = false;
    _current.kind = placement->setup.kind;
    _current.placementId = placementId;
    const double now = _clock();
    if (_current.kind == TestAdvert::Kind::RewardedVideo) {
        _videoEndsAt = now + _options.rewardedLength;
        _current.canSkip = true;
    } else {
        _current.canClose = true;
    }
    // Fills in the countdown now, so that Current is right before the next Poll. An interstitial
    // has none and is left as it is.
    UpdateCountdown(now);
    lock.unlock();
    Report([placementId](AdsListener& l) { l.OnAdStarted(placementId); });
}

void TestModeAdsService::SetBannerPosition(BannerPosition position) {
    std::lock_guard lock(_mutex);
    _current.bannerPosition = position;
}

void TestModeAdsService::ShowBanner(const std::string& placementId) {
    std::unique_lock lock(_mutex);
    if (!_initialized) {
        lock.unlock();
        Report([](AdsListener& l) { l.OnAdError("The banner cannot show before initialising."); });
        return;
    }
    _current.bannerVisible = true;
    _current.bannerPlacement = placementId;
}

void TestModeAdsService::HideBanner() {
    std::lock_guard lock(_mutex);
    _current.bannerVisible = false;
}

void TestModeAdsService::Poll() {
    std::vector<std::string> loaded;
    {
        std::lock_guard lock(_mutex);
        const double now = _clock();
        // The load time counts from the Poll that notices the deadline. With the default delays,
        // Initialize at 10.0 and a Poll at 11.1 give readyAt 13.1, and the first Poll from then on
        // reports the advert ready.
        if (_initializing && now >= _initializedAt) {
            _initializing = false;
            _initialized = true;
            for (Placement& placement : _placements) {
                StartLoading(placement, now);
            }
        }
        for (Placement& placement : _placements) {
            if (placement.loading && now >= placement.readyAt) {
                placement.loading = false;
                placement.ready = true;
                loaded.push_back(placement.setup.id);
            }
        }
        UpdateCountdown(now);
    }
    // The ids were collected under the lock so that the reports can be posted without it.
    for (const std::string& id : loaded) {
        Report([id](AdsListener& l) { l.OnAdReady(id); });
    }
}

TestAdvert TestModeAdsService::Current() const {
    std::lock_guard lock(_mutex);
    return _current;
}

void TestModeAdsService::Skip() {
    std::unique_lock lock(_mutex);
    const double now = _clock();
    // The flags may date from the last Poll, so they are worked out again for this moment. A video
    // that has just run out can no longer be skipped.
    UpdateCountdown(now);
    if (_current.kind == TestAdvert::Kind::None || !_current.canSkip) {
        return;
    }
    const std::string placementId = EndAdvert(now);
    lock.unlock();
    Report([placementId](AdsListener& l) { l.OnAdFinished(placementId, ShowResult::Skipped); });
}

void TestModeAdsService::Close() {
    std::unique_lock lock(_mutex);
    const double now = _clock();
    // Likewise, a video whose time ran out since the last Poll can be closed at once.
    UpdateCountdown(now);
    if (_current.kind == TestAdvert::Kind::None || !_current.canClose) {
        return;
    }
    const std::string placementId = EndAdvert(now);
    lock.unlock();
    Report([placementId](AdsListener& l) { l.OnAdFinished(placementId, ShowResult::Finished); });
}

TestModeAdsService::Placement* TestModeAdsService::Find(const std::string& placementId) {
    for (Placement& placement : _placements) {
        if (placement.setup.id == placementId) {
            return &placement;
        }
    }
    return nullptr;
}

const TestModeAdsService::Placement* TestModeAdsService::Find(
    const std::string& placementId) const {
    for (const Placement& placement : _placements) {
        if (placement.setup.id == placementId) {
            return &placement;
        }
    }
    return nullptr;
}

void TestModeAdsService::StartLoading(Placement& placement, double now) {
    placement.ready = false;
    placement.loading = true;
    placement.readyAt = now + _options.loadDelay;
}

// Called with the mutex held; the caller reports the end once it has let go of it.
std::string TestModeAdsService::EndAdvert(double now) {
    const std::string placementId = _current.placementId;
    // The reload is timed from the end of the advert, however long it was on screen.
    if (Placement* placement = Find(placementId)) {
        StartLoading(*placement, now);
    }
    // Only the full-screen fields are reset; the banner fields in the same struct stay, so a
    // visible banner outlives the advert.
    _current.kind = TestAdvert::Kind::None;
    _current.placementId.clear();
    _current.secondsLeft = 0;
    _current.canSkip = false;
    _current.canClose = false;
    return placementId;
}

void TestModeAdsService::UpdateCountdown(double now) {
    if (_current.kind != TestAdvert::Kind::RewardedVideo) {
        return;
    }
    const double left = std::max(0.0, _videoEndsAt - now);
    // Rounded up so that 0 appears only when the time is really over: 0.2 seconds left shows as 1.
    // This keeps the number in step with canClose.
    _current.secondsLeft = static_cast<int>(std::ceil(left));
    _current.canClose = left <= 0;
    _current.canSkip = left > 0;
}

void TestModeAdsService::Report(std::function<void(AdsListener&)> call) {
    std::weak_ptr<Listeners> weak = _listeners;
    _post([weak, call = std::move(call)] {
        std::shared_ptr<Listeners> listeners = weak.lock();
        if (!listeners) {
            return;
        }
        // Callbacks may change the list, so the loop walks a copy; a listener added during this
        // report does not receive it.
        for (AdsListener* listener : listeners->Snapshot()) {
            // A listener removed by an earlier callback of this report must not be called.
            if (listeners->Has(listener)) {
                call(*listener);
            }
        }
    });
}

void TestModeAdsService::ReportFailure(const std::string& placementId, const std::string& message) {
    // Both calls sit in one report, so a listener gets the reason just before the Failed result.
    // OnAdStarted is not sent for a refused show.
    Report([placementId, message](AdsListener& l) {
        l.OnAdError(message);
        l.OnAdFinished(placementId, ShowResult::Failed);
    });
}

}  // namespace truco
