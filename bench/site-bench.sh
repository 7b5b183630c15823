#!/bin/sh
# The site's figures with both stores: courses of the day verified a second
# per core, upload-to-answer time over HTTP, and board reads a second with 100
# clients at once (wrk), first with SQLite, then with a PostgreSQL server of
# its own (tests/site/with-postgres.sh). Reports only.
#   sh bench/site-bench.sh [BUILD_DIR] [SECONDS]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
seconds=${2:-10}
echo "== SQLite"
"$build/frothlet_site_bench" --seconds "$seconds"
echo "== PostgreSQL"
sh "$here/tests/site/with-postgres.sh" sh -c "\"$build/frothlet_site_bench\" --seconds $seconds --postgres \"\$FROTHLET_TEST_POSTGRES\""
