// KeyedService: a per-profile service owned by its factory.
#ifndef PLATFORM_KEYED_SERVICE_KEYED_SERVICE_H_
#define PLATFORM_KEYED_SERVICE_KEYED_SERVICE_H_

class KeyedService {
 public:
  KeyedService() = default;
  virtual ~KeyedService() = default;
  KeyedService(const KeyedService&) = delete;
  KeyedService& operator=(const KeyedService&) = delete;

  // First of the two steps of a profile's teardown: drop references to other services. Every
  // service of the profile is shut down before any is destroyed. Does nothing by default.
  virtual void Shutdown() {}
};

#endif  // PLATFORM_KEYED_SERVICE_KEYED_SERVICE_H_
