// The save's cipher on a record of the size play writes every few seconds: about 14,600 characters of JSON,
// enciphered as UTF-16 (29 KB) with single DES in CBC mode and stored as Base64.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Crypto.h"

namespace {

std::string Record() {
    std::string text = "{\"LastSaveSynchronizedTime\":1766700000.25,\"LastSaveStartSession\":1766690000.5,";
    for (int i = 0; text.size() < 14600; ++i)
        text += "{\"TimeStart\":" + std::to_string(1766700000 + i) +
                ".125,\"TimeEnd\":" + std::to_string(1766703600 + i) + ".625,\"TimerProperties\":[" +
                std::to_string(i) + ",0.5]},";
    text.back() = '}';
    return text;
}

const engine::Bytes kKey = {0x3a, 0x51, 0x0c, 0x97, 0x6e, 0x24, 0xd8, 0xb3};
const engine::Bytes kIv = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};

void BM_DesCbcEncryptRecord(benchmark::State& state) {
    const engine::Bytes plain = engine::Encoding::Utf8ToUtf16Le(Record());
    for (auto _ : state) benchmark::DoNotOptimize(engine::Crypto::DesCbcEncrypt(plain, kKey, kIv));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}

void BM_DesCbcDecryptRecord(benchmark::State& state) {
    const engine::Bytes cipher =
        *engine::Crypto::DesCbcEncrypt(engine::Encoding::Utf8ToUtf16Le(Record()), kKey, kIv);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Crypto::DesCbcDecrypt(cipher, kKey, kIv));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cipher.size()));
}

// The whole stored form as a save makes it: the text to UTF-16, enciphered, then Base64.
void BM_StoredFormOfRecord(benchmark::State& state) {
    const std::string text = Record();
    for (auto _ : state) {
        const auto cipher = engine::Crypto::DesCbcEncrypt(engine::Encoding::Utf8ToUtf16Le(text), kKey, kIv);
        benchmark::DoNotOptimize(engine::Crypto::Base64Encode(*cipher));
    }
}

// The same through buffers kept from one save to the next, as the save makes it.
void BM_StoredFormOfRecordIntoKeptBuffers(benchmark::State& state) {
    const std::string text = Record();
    engine::Bytes utf16;
    engine::Bytes cipher;
    std::string stored;
    for (auto _ : state) {
        engine::Encoding::Utf8ToUtf16LeInto(text, utf16);
        engine::Crypto::DesCbcEncryptInto(utf16.data(), utf16.size(), kKey, kIv, cipher);
        engine::Crypto::Base64EncodeInto(cipher.data(), cipher.size(), stored);
        benchmark::DoNotOptimize(stored.data());
    }
}

// Base64 alone, of a cipher text of the record's size.
void BM_Base64OfRecordCipher(benchmark::State& state) {
    const engine::Bytes cipher =
        *engine::Crypto::DesCbcEncrypt(engine::Encoding::Utf8ToUtf16Le(Record()), kKey, kIv);
    std::string stored;
    for (auto _ : state) {
        engine::Crypto::Base64EncodeInto(cipher.data(), cipher.size(), stored);
        benchmark::DoNotOptimize(stored.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cipher.size()));
}

}  // namespace

BENCHMARK(BM_DesCbcEncryptRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_DesCbcDecryptRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_StoredFormOfRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_StoredFormOfRecordIntoKeptBuffers)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_Base64OfRecordCipher)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
