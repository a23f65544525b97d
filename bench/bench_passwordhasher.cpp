// Cost of one credential hash and one verification against a bare PBKDF2 call with the
// same parameters. Each iteration times both back to back, so load from other programs
// affects the two alike; "ratio" is hasher time over bare time.

#include "core/security/passwordhasher.h"

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <benchmark/benchmark.h>

#include <chrono>

using orvane::PasswordHasher;

namespace {

using Clock = std::chrono::steady_clock;

const QString secret = QStringLiteral("chinedu.obi-2024");

QByteArray barePbkdf2(const QByteArray &password, const QByteArray &salt)
{
    QByteArray key(PasswordHasher::keyLength, Qt::Uninitialized);
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                      PasswordHasher::iterations, EVP_sha256(), PasswordHasher::keyLength,
                      reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

template <class Operation> void againstBare(benchmark::State &state, Operation operation)
{
    const QByteArray password = secret.toUtf8();
    QByteArray salt(PasswordHasher::saltLength, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size()));
    double bare = 0, ours = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(barePbkdf2(password, salt));
        const auto t1 = Clock::now();
        operation();
        const auto t2 = Clock::now();
        bare += std::chrono::duration<double>(t1 - t0).count();
        const double mine = std::chrono::duration<double>(t2 - t1).count();
        ours += mine;
        state.SetIterationTime(mine);
    }
    state.counters["bare_ms"] = bare * 1e3 / double(state.iterations());
    state.counters["ratio"] = ours / bare;
}

} // namespace

static void BM_PasswordHasherHashVsBarePbkdf2(benchmark::State &state)
{
    againstBare(state, [] { benchmark::DoNotOptimize(PasswordHasher::hash(secret)); });
}
BENCHMARK(BM_PasswordHasherHashVsBarePbkdf2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_PasswordHasherVerifyVsBarePbkdf2(benchmark::State &state)
{
    const QString stored = PasswordHasher::hash(secret);
    againstBare(state, [&] { benchmark::DoNotOptimize(PasswordHasher::verify(secret, stored)); });
}
BENCHMARK(BM_PasswordHasherVerifyVsBarePbkdf2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

// The background variant as the screens use it: the hop to a pool thread and back included.
static void BM_PasswordHasherHashAsyncVsBarePbkdf2(benchmark::State &state)
{
    againstBare(state, [] { benchmark::DoNotOptimize(PasswordHasher::hashAsync(secret).result()); });
}
BENCHMARK(BM_PasswordHasherHashAsyncVsBarePbkdf2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);
