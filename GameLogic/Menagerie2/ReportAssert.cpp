/*
 * Reports failed checks without stopping the caller: ReportAssert writes to the assertion stream,
 * ReportCheckFailed to the host's logger when there is one.
 */
#include <ostream>

#include "Module.h"
#include "ModuleObjects.h"
#include "ModuleWide.h"
#include "Singleton.h"

// Streaming a null char pointer is undefined, hence the empty text in its place.
void ReportAssert(const char* expression, const char* file, int line) {
  moduleobjects::AssertionStream()
      << "ASSERT Detected:\n  expression is: " << (expression != nullptr ? expression : "")
      << "\n  file = " << (file != nullptr ? file : "") << "\n  line=" << line << "\n\n";
}

void ReportCheckFailed(IKernel* kernel, const char* file, int line) {
  if (kernel == nullptr || kernel->IsLogEnabled() == nullptr) return;
  ILogger* logger = kernel->GetLogger();
  if (logger == nullptr) return;  // a host without a logger: skip the line, go on
  logger->Log("StarhavenLog", "Assert File:%s Line:%d", file != nullptr ? file : "", line);
}
