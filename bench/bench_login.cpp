// The login's password check: the stored hash recomputed at the program's work factor (2^17
// rounds of PBKDF2-HMAC-SHA256), against the same rounds called straight in the crypto library
// (goal: within 1.2x of it).
#include "bench/benchmain.h"
#include "databases/haslo.h"

#include <openssl/evp.h>

#include <benchmark/benchmark.h>

namespace {

const QByteArray kKlucz = databases::HasloKlucz(QStringLiteral("Hasło do bazy 2026"));

void BM_BarePbkdf2(benchmark::State& state) {
    const QByteArray salt(16, '\x5a');
    unsigned char out[16];
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC(kKlucz.constData(), int(kKlucz.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), 1 << databases::HasloKoszt(), EVP_sha256(), sizeof out, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BarePbkdf2)->Unit(benchmark::kMillisecond);

void BM_HasloZgodne(benchmark::State& state) {
    const QString stored = databases::HasloZapis(kKlucz);
    for (auto _ : state) {
        if (!databases::HasloZgodne(stored, kKlucz)) state.SkipWithError("the password did not match");
    }
}
BENCHMARK(BM_HasloZgodne)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::MainAfter(argc, argv, [] {});
}
