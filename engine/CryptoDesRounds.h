// The rounds and the chaining loops of engine/CryptoDes.cpp, included there once for each build of them
// (no include guard on purpose). The namespace it is included in gives Index(v, shift): the six bits of v
// from bit `shift` up.

// One round: `mixed` is the half with the round key in, `early` what the result is added to. The look-ups
// are combined as a tree, the two whose index takes one step first, so the round waits on a load and three
// exclusive-ors.
inline uint64_t Round(uint64_t mixed, uint64_t early) {
    const auto& t = kTables;
    const uint64_t v = mixed;
    const uint64_t quick = Grouped(Grouped(t[1][Index(v, 58)] ^ t[6][Index(v, 0)]) ^ early);
    const uint64_t a = Grouped(t[0][Index(v, 24)] ^ t[2][Index(v, 16)]);
    const uint64_t b = Grouped(t[3][Index(v, 50)] ^ t[4][Index(v, 8)]);
    const uint64_t c = Grouped(t[5][Index(v, 42)] ^ t[7][Index(v, 34)]);
    return Grouped(quick ^ a) ^ Grouped(b ^ c);
}

// With x[i] the half going into round i (x[0], x[1] the two halves after the initial permutation) and k[i]
// that round's key, x[i + 1] = x[i - 1] ^ f(x[i] ^ k[i]). The halves are carried with their next key already
// mixed in, v[i] = x[i] ^ k[i] (k[0] = k[17] = 0), so v[i + 1] = (v[i - 1] ^ k[i - 1] ^ k[i + 1]) ^ f(v[i]):
// the first part is ready long before f, and the key costs the chain of rounds nothing. Takes v[0], v[1] in
// a, b and leaves v[16], v[17] there.
inline void Rounds(const Schedule::Direction& keys, uint64_t& a, uint64_t& b) {
    // Laid out whole: the loop's count and the reloads it forced were a sixteenth of each block's work.
#pragma GCC unroll 8
    for (std::size_t i = 0; i < 16; i += 2) {
        a = Round(b, Grouped(a ^ keys.step[i]));
        b = Round(a, Grouped(b ^ keys.step[i + 1]));
    }
}

// Enciphers the `whole` bytes of in and then the padded last block.
void EncryptBlocks(const Schedule::Direction& keys, const uint8_t* iv, const uint8_t* in, std::size_t whole,
                   const uint8_t* last, uint8_t* out) {
    // Each block is enciphered with the last cipher block mixed in; that block's initial permutation is
    // what the last rounds left, so the chain is carried in the rounds' form, starting from the IV's.
    uint64_t chainA = 0;  // v[16] of the block before
    uint64_t chainB = 0;  // v[17]
    {
        const uint64_t block = LoadBig(iv);
        uint32_t l = static_cast<uint32_t>(block >> 32);
        uint32_t r = static_cast<uint32_t>(block);
        InitialPermutation(l, r);
        chainA = Spread(r) ^ keys.last;
        chainB = Spread(l);
    }
    const uint64_t lastToFirst = keys.last ^ keys.first;
    for (std::size_t i = 0; i <= whole; i += 8) {
        const uint64_t block = LoadBig(i < whole ? in + i : last);
        uint32_t l = static_cast<uint32_t>(block >> 32);
        uint32_t r = static_cast<uint32_t>(block);
        InitialPermutation(l, r);
        uint64_t a = Spread(l) ^ chainB;
        uint64_t b = (Spread(r) ^ lastToFirst) ^ chainA;
        Rounds(keys, a, b);
        chainA = a;
        chainB = b;
        uint32_t outL = Gather(b);
        uint32_t outR = Gather(a ^ keys.last);
        FinalPermutation(outL, outR);
        StoreBig(uint64_t{outL} << 32 | outR, out + i);
    }
}

// Deciphers size bytes, whole blocks, padding left in place.
void DecryptBlocks(const Schedule::Direction& keys, const uint8_t* iv, const uint8_t* in, std::size_t size,
                   uint8_t* out) {
    // Blocks do not wait on each other here: each is deciphered alone and the cipher block before mixed out.
    uint64_t before = LoadBig(iv);
    for (std::size_t i = 0; i < size; i += 8) {
        const uint64_t block = LoadBig(in + i);
        uint32_t l = static_cast<uint32_t>(block >> 32);
        uint32_t r = static_cast<uint32_t>(block);
        InitialPermutation(l, r);
        uint64_t a = Spread(l);
        uint64_t b = Spread(r) ^ keys.first;
        Rounds(keys, a, b);
        uint32_t outL = Gather(b);
        uint32_t outR = Gather(a ^ keys.last);
        FinalPermutation(outL, outR);
        StoreBig((uint64_t{outL} << 32 | outR) ^ before, out + i);
        before = block;
    }
}
