// The points engine: how many points (积分) an action earns, and one award row per grant in
// the user database's "zav_integalRecord", which the result sync later sends. The day-keeping
// of the daily login lives in "zav_integralInfo". One engine per process, made with the
// application singleton; it keeps no state of its own and runs on its caller's thread.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

class ZavRunner;

class ZavIntegral {
 public:
  explicit ZavIntegral(ZavRunner* runner);
  virtual ~ZavIntegral();
  ZavIntegral(const ZavIntegral&) = delete;
  ZavIntegral& operator=(const ZavIntegral&) = delete;

  // The engine of this process; null before the singleton exists and after it has gone.
  static ZavIntegral* Get();

  // Day-keeping and the day's first login award; true when its transaction committed.
  bool OnUserLogin();
  // An action without score and object. False (points 0) for a type outside 1..16; else
  // the points, and true when nothing was due or the award row was added. Throws the
  // database layer's exception.
  bool AddIntegral(int32_t type, double* points);
  // The same with the object the action was about and its score.
  bool AddIntegration(int32_t type, int32_t obj_id, double score, double* points);

  static double GetIntegralValue(int32_t type, double score);
  // The display name ("" for 15, 16 and unknown types).
  static std::string GetActionName(int32_t type);
  // The category code written with an award; 0 for types without one.
  static int32_t GetActionCategory(int32_t type);

 private:
  ZavRunner* runner_;
};

}  // namespace zavenko
