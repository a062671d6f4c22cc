#!/usr/bin/env bash
# Builds the tests that run threads against each other with ThreadSanitizer, in a build tree
# of their own (first argument, default build-tsan), and runs them there. Only these tests'
# targets and the libraries they link are built, so the tree stays small. A reported race
# stops the test with an error, which fails the run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-tsan}
jobs=${JOBS:-$(nproc)}
tests=(eval_sentence_list_threads_test eval_form_file_test pages_reading_threads_test
       tmpl_template_cache_test)

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_SANITIZE=thread \
  >/dev/null
cmake --build "$build" -j "$jobs" --target "${tests[@]}"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export TZ=Asia/Shanghai
for t in "${tests[@]}"; do
  echo "tsan: $t"
  timeout 300 "$build/tests/bin/$t" --gtest_brief=1
done
