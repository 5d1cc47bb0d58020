// The host kernel handed to every factory, with the host's logger and log
// object.
//
// The kernel answers the root registry (or null, when a test hides it), the
// logger (never null) and the log object while logging is on. Kernel
// messages (Send, Post) have no receiver in the stand-in and answer 0.
#pragma once

#include "HostRecorder.h"
#include "Module.h"

namespace host {

// ILogger: one formatted line on a named channel, recorded as
// "CHANNEL TEXT".
class CHostLogger final : public ILogger {
 public:
  explicit CHostLogger(CHostRecorder& recorder) : m_recorder(recorder) {}
  void Log(const char* channel, const char* format, ...) override;

 private:
  CHostRecorder& m_recorder;
};

// IHostLog: lines at or above the level, recorded as
// "hostlog LEVEL FILE:LINE TEXT".
class CHostLog final : public IHostLog {
 public:
  explicit CHostLog(CHostRecorder& recorder) : m_recorder(recorder) {}
  int GetLevel() override { return m_level; }
  void SetLevel(int level) override { m_level = level; }
  void Write(int level, const char* file, int line, const char* text) override;

 private:
  CHostRecorder& m_recorder;
  int m_level = 0;
};

class CHostKernel final : public IKernel {
 public:
  explicit CHostKernel(CHostRecorder& recorder) : m_logger(recorder), m_hostLog(recorder) {}

  void SetRegistry(IModuleRegistry* registry) { m_registry = registry; }
  // The IsLogEnabled switch: on by default.
  void SetLogEnabled(bool enabled) { m_logEnabled = enabled; }
  bool LogEnabled() const { return m_logEnabled; }

  IModuleRegistry* GetModuleRegistry() override { return m_registry; }
  int Send(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return 0;
  }
  int Post(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return 0;
  }
  IHostLog* IsLogEnabled() override { return m_logEnabled ? &m_hostLog : nullptr; }
  ILogger* GetLogger() override { return &m_logger; }

 private:
  IModuleRegistry* m_registry = nullptr;
  bool m_logEnabled = true;
  CHostLogger m_logger;
  CHostLog m_hostLog;
};

}  // namespace host
