#pragma once
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace orv {

// Holds event connections of any signature for an object's lifetime, so that each
// control can keep every handler it connects in one place and drop them together.
class Links {
  public:
    template <class Connection> void Add(Connection&& c) {
        using C = std::decay_t<Connection>;
        held_.push_back(std::make_shared<C>(std::forward<Connection>(c)));
    }
    void Clear() { held_.clear(); }

  private:
    std::vector<std::shared_ptr<void>> held_;
};

} // namespace orv
