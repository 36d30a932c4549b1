#include "engine/services/review.h"

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"

namespace engine {

namespace {
std::function<void()> presenter;
bool failRequests = false;
int requestCount = 0, launchCount = 0, nextTicket = 1;
}  // namespace

void ReviewService::setDialogPresenter(std::function<void()> show) { presenter = std::move(show); }
void ReviewService::setFailRequests(bool fail) { failRequests = fail; }
int ReviewService::requests() { return requestCount; }
int ReviewService::launches() { return launchCount; }
void ReviewService::resetCounters() { requestCount = launchCount = 0; }

void ReviewService::requestReviewFlow(std::function<void(Result)> done) {
  ++requestCount;
  Result r;
  if (failRequests) {
    r.error = "review flow unavailable";
  } else {
    r.ok = true;
    r.ticket.id = nextTicket++;
  }
  Trace::event("review", {{"call", "request"}, {"ok", r.ok}});
  if (done) done(r);
}

void ReviewService::launchReviewFlow(const Ticket& ticket, std::function<void(bool)> done) {
  ++launchCount;
  Trace::event("review", {{"call", "launch"}, {"ticket", ticket.id}});
  if (presenter) presenter();
  if (done) done(true);
}

}  // namespace engine
