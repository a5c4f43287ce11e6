// links: qtaux_network
// AES-256-CTR speed at the block sizes `openssl speed -evp aes-256-ctr` uses:
// AesCrypt::encrypt (fresh IV, context set-up and output array per call) and
// AesCrypt::decrypt, next to bare EVP_EncryptUpdate calls on one context,
// which is what openssl speed measures.
#include "AesCrypt.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

namespace {

QByteArray block(qsizetype size)
{
    return QByteArray(size, 'x');
}

void BM_AesCryptEncrypt(benchmark::State &state)
{
    AesCrypt crypt = AesCrypt::create();
    const QByteArray key = AesCrypt::generateKey();
    const QByteArray data = block(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(crypt.encrypt(data, key));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_AesCryptDecrypt(benchmark::State &state)
{
    AesCrypt crypt = AesCrypt::create();
    const QByteArray key = AesCrypt::generateKey();
    const QByteArray sealed = crypt.encrypt(block(state.range(0)), key);
    for (auto _ : state)
        benchmark::DoNotOptimize(crypt.decrypt(sealed, key));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_EvpUpdateOnly(benchmark::State &state)
{
    const QByteArray key = AesCrypt::generateKey();
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       iv);
    const QByteArray data = block(state.range(0));
    QByteArray out(data.size(), '\0');
    for (auto _ : state) {
        int written = 0;
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &written,
                          reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
        benchmark::DoNotOptimize(written);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_AesCryptEncrypt)->RangeMultiplier(4)->Range(16, 16384)->Arg(8192);
BENCHMARK(BM_AesCryptDecrypt)->RangeMultiplier(4)->Range(16, 16384)->Arg(8192);
BENCHMARK(BM_EvpUpdateOnly)->RangeMultiplier(4)->Range(16, 16384)->Arg(8192);

BENCHMARK_MAIN();
