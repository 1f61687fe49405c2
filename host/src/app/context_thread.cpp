/*
 * Runs the context builder on a joined thread and turns its end into one of three outcomes: the
 * context, a thread that could not start, or a build that threw. Caller and thread share one Job
 * on the caller's stack, which the join keeps alive long enough.
 */
#include "app/context_thread.h"

#include <pthread.h>

#include <cstring>

namespace querrin {
namespace {

struct Job {
  const std::function<Context()>* make_context;
  std::optional<Context> built;
};

void* build(void* raw) {
  auto* job = static_cast<Job*>(raw);
  pthread_setname_np(pthread_self(), "gen-context");
  // An exception leaving a thread's start function would end the process, so it is reduced to an
  // empty `built`.
  try {
    job->built = (*job->make_context)();
  } catch (...) {
    job->built.reset();
  }
  return nullptr;
}

}  // namespace

ContextOutcome build_context_on_thread(const std::function<Context()>& make_context,
                                       std::size_t stack_bytes) {
  Job job{&make_context, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The pthread calls return their error code instead of setting errno, so `status` carries the
  // first failure to strerror below.
  int status = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  if (status == 0) status = pthread_create(&thread, &attributes, build, &job);
  pthread_attr_destroy(&attributes);
  if (status != 0) return ThreadStartFailure{std::strerror(status)};
  pthread_join(thread, nullptr);
  if (!job.built) return ContextBuildFailure{};
  return std::move(*job.built);
}

}  // namespace querrin
