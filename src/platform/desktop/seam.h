#pragma once

// A process-wide service with the program's own implementation by default, which a test can
// replace for a scope (a virtual clock, a recording bell, a recording URL opener).
template <typename Service>
class Seam {
 public:
  static Service& Current() { return installed_ != nullptr ? *installed_ : Default(); }

  // Puts a stand-in in place for the lifetime of this object.
  class Override {
   public:
    explicit Override(Service& standIn) : previous_(installed_) { installed_ = &standIn; }
    ~Override() { installed_ = previous_; }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

   private:
    Service* previous_;
  };

 private:
  static Service& Default();  // each service's own source file defines it
  static inline Service* installed_ = nullptr;
};
