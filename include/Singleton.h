// The single instance of a module class, through which static Lua functions
// and UI callbacks reach their module.
#pragma once

// Writes an assertion report to the module's assertion stream and goes on.
void ReportAssert(const char* expression, const char* file, int line);

template <class T>
class CSingleton {
 public:
  static T* m_pSingleton;

 protected:
  // A second object of the same class replaces the first in the pointer.
  explicit CSingleton(T* self) { m_pSingleton = self; }
  ~CSingleton() {
    if (m_pSingleton == nullptr) ReportAssert("m_pSingleton", "include\\kernel", 1060);
    m_pSingleton = nullptr;
  }
  CSingleton(const CSingleton&) = delete;
  CSingleton& operator=(const CSingleton&) = delete;
};

template <class T>
T* CSingleton<T>::m_pSingleton = nullptr;
