#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The platform's in-app review flow: ask for a ticket, then launch the dialog with it. The
// offline backend completes each request at once; its dialog is drawn by the game.
class ReviewService {
 public:
  struct Ticket {
    int id = 0;
  };
  struct Result {
    bool ok = false;
    std::string error;
    Ticket ticket;
  };
  // What shows the dialog (the game's own thank-you card in offline builds).
  static void setDialogPresenter(std::function<void()> show);
  // Makes the next ticket requests fail (tests exercise the error path with it).
  static void setFailRequests(bool fail);
  static void requestReviewFlow(std::function<void(Result)> done);
  static void launchReviewFlow(const Ticket& ticket, std::function<void(bool ok)> done);
  static int requests();
  static int launches();
  static void resetCounters();
};

}  // namespace engine
