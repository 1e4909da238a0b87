#pragma once

namespace app {

// A run nobody plays (headless without a script, a screenshot) cannot choose the streamer at the first
// start: once the choice shows, the default streamer goes on show, as if the player pressed Play at once.
// Prints one line saying so. Scripts make the choice themselves.
class DefaultStreamerChoice {
  public:
    void AfterFrame();

  private:
    bool told_ = false;
};

}  // namespace app
