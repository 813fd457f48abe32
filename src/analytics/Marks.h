// Per-class marks that code looks up at run time, inherited from base classes (the nearest declaration wins).
#pragma once

#include <any>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane::Analytics {

// The marks one class declares, its own name, and a link to its base class's table.
//
// A class gets its table from ORVANE_MARKS_ROOT (the first marked class of a hierarchy) or ORVANE_MARKS (a
// class derived from a marked one), written in a public section of the class:
//
//   class Popup : public Brixel::Engine::Component {
//    public:
//     ORVANE_MARKS_ROOT(Popup)
//   };
//   class WinPopup : public EndGamePopup {
//    public:
//     ORVANE_MARKS(WinPopup, EndGamePopup, CategoryAttribute{"popup_win"},
//     BannerAdAttribute{BannerSize::Banner})
//   };
//
// Any copyable value can be a mark; lookups are by its exact type. Find returns the nearest declaration of a
// mark (the class's own, else its base's, and so on); a class that declares no table at all shares its
// base's, name included, so give every class whose name matters its own (possibly empty) table. Tables are
// built once, on first use, so declaring them has no start-up order to get wrong.
class MarkTable {
 public:
  template <typename... Marks>
  MarkTable(std::string_view className, const MarkTable* base, Marks... marks)
      : _className(className), _base(base) {
    _marks.reserve(sizeof...(Marks));
    (_marks.emplace_back(std::move(marks)), ...);
  }
  MarkTable(const MarkTable&) = delete;
  MarkTable& operator=(const MarkTable&) = delete;

  const std::string& ClassName() const { return _className; }
  const MarkTable* Base() const { return _base; }

  // The mark of type M declared by this class itself, or null.
  template <typename M>
  const M* FindOwn() const {
    for (const auto& mark : _marks)
      if (const M* found = std::any_cast<M>(&mark)) return found;
    return nullptr;
  }

  // The mark of type M declared by this class or its nearest base class that declares one, or null.
  template <typename M>
  const M* Find() const {
    for (const MarkTable* table = this; table; table = table->_base)
      if (const M* found = table->FindOwn<M>()) return found;
    return nullptr;
  }

  // Calls fn with every mark of type M in the chain, the root class's first, this class's last: for marks
  // that add up along the hierarchy (such as the parameter fields of events) rather than replace each other.
  template <typename M, typename Fn>
  void ForEachBaseFirst(Fn&& fn) const {
    if (_base) _base->ForEachBaseFirst<M>(fn);
    for (const auto& mark : _marks)
      if (const M* found = std::any_cast<M>(&mark)) fn(*found);
  }

 private:
  std::string _className;
  const MarkTable* _base;
  std::vector<std::any> _marks;
};

// A type whose objects report their class's marks.
template <typename T>
concept Marked = requires(const T& object) {
  { object.Marks() } -> std::same_as<const MarkTable&>;
};

class Utils {
 public:
  // The mark of type M on the object's class or its nearest marked base class; null when the object is null
  // or no class in its chain declares one. The object's dynamic class counts, whatever pointer type it is
  // seen by.
  template <typename M, Marked T>
  static const M* GetAttribute(const T* object) {
    return object ? object->Marks().template Find<M>() : nullptr;
  }
};

}  // namespace Orvane::Analytics

// Opens a marked hierarchy: a virtual Marks() and the class's own table (ClassMarks()) with no base.
#define ORVANE_MARKS_ROOT(Class, ...)                                                              \
  static const ::Orvane::Analytics::MarkTable& ClassMarks() {                                      \
    static const ::Orvane::Analytics::MarkTable table(#Class, nullptr __VA_OPT__(, ) __VA_ARGS__); \
    return table;                                                                                  \
  }                                                                                                \
  virtual const ::Orvane::Analytics::MarkTable& Marks() const {                                    \
    return ClassMarks();                                                                           \
  }

// Gives a class derived from a marked one its own table, linked to its base's.
#define ORVANE_MARKS(Class, Base, ...)                                                                 \
  static const ::Orvane::Analytics::MarkTable& ClassMarks() {                                          \
    static const ::Orvane::Analytics::MarkTable table(#Class,                                          \
                                                      &Base::ClassMarks() __VA_OPT__(, ) __VA_ARGS__); \
    return table;                                                                                      \
  }                                                                                                    \
  const ::Orvane::Analytics::MarkTable& Marks() const override {                                       \
    return ClassMarks();                                                                               \
  }
