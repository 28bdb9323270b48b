// Each entry point against the kernel routine it forwards to, in one run;
// the LU factorisation against the kernel's matrix multiply at the same
// order; the solve with the NaN pre-check on and off; and LU throughput as
// caller threads are added.
#include <veltrin_blas/veltrin_blas.hpp>

#include <benchmark/benchmark.h>
#include <cblas.h>
#include <lapacke.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Fills count doubles uniformly in [-1, 1) from a Mersenne Twister seeded by seed, so every run
// times the same data; each benchmark passes its own seed so its operands differ from one another.
std::vector<double> random_values(size_t count, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> v(count);
  for (auto& value : v) value = uniform(rng);
  return v;
}

// Widens both factors before multiplying, so n*n is formed in size_t and cannot overflow int at
// large orders.
size_t square(int n) { return static_cast<size_t>(n) * static_cast<size_t>(n); }

// --- LU factorisation -----------------------------------------------------

enum class Via { entry_point, kernel };

// Both paths factor the same square column-major matrix with lda = n, so the timed difference is
// only the entry point's forwarding call.
int factorise(Via via, int n, double* a, int* ipiv) {
  return via == Via::entry_point ? _dgetrf(n, n, a, n, ipiv)
                                 : LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, a, n, ipiv);
}

// Small orders restore the matrix inside the timed region (both variants pay
// the same few nanoseconds); larger ones pause the clock for it.
void lu(benchmark::State& state, Via via) {
  int const n = static_cast<int>(state.range(0));
  // Seed 1 for both variants: the entry point and the kernel factor identical matrices at each
  // order.
  std::vector<double> const original = random_values(square(n), 1);
  std::vector<double> a(original.size());
  std::vector<int> ipiv(static_cast<size_t>(n));
  // From order 128 up the copy is excluded from timing; below it, pausing and resuming the clock
  // would cost more than the copy itself.
  bool const pause = n >= 128;
  for (auto _ : state) {
    if (pause) state.PauseTiming();
    // The factorisation overwrites a in place, so each iteration restores the original; without
    // this every iteration after the first would factor the previous factors.
    std::memcpy(a.data(), original.data(), a.size() * sizeof(double));
    if (pause) state.ResumeTiming();
    // DoNotOptimize on the status and ClobberMemory afterwards keep the call and its writes to a
    // from being optimised away.
    benchmark::DoNotOptimize(factorise(via, n, a.data(), ipiv.data()));
    benchmark::ClobberMemory();
  }
  // LU of an n-by-n matrix costs about 2/3 n^3 flops: n = 1000 gives 6.67e8, so the counter
  // reports 0.667 GFLOP per iteration divided by the time per iteration.
  double const flops = 2.0 / 3.0 * n * static_cast<double>(n) * n;
  state.counters["GFLOPS"] =
      benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_dgetrf(benchmark::State& state) { lu(state, Via::entry_point); }
void BM_LAPACKE_dgetrf(benchmark::State& state) { lu(state, Via::kernel); }

// The LU entry point, the kernel LU and the matrix multiply all use these orders, so their rows
// compare at equal n.
void lu_orders(benchmark::internal::Benchmark* b) {
  for (int n : {4, 64, 128, 256, 512, 1000, 2000, 4000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_dgetrf)->Apply(lu_orders);
BENCHMARK(BM_LAPACKE_dgetrf)->Apply(lu_orders);

// The practical ceiling of a blocked LU: the kernel's matrix multiply.
void BM_cblas_dgemm(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  std::vector<double> const a = random_values(square(n), 2);
  std::vector<double> const b = random_values(square(n), 3);
  std::vector<double> c(square(n));
  for (auto _ : state) {
    // beta = 0 overwrites c on every call, so c needs no reset between iterations.
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0, a.data(), n, b.data(), n,
                0.0, c.data(), n);
    benchmark::ClobberMemory();
  }
  // 2n^3 flops, n^2 results of n multiply-adds each; comparing this rate with the LU's shows how
  // close the factorisation gets to the multiply.
  double const flops = 2.0 * n * static_cast<double>(n) * n;
  state.counters["GFLOPS"] =
      benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_cblas_dgemm)->Apply(lu_orders);

// --- LU solve -------------------------------------------------------------

// Arguments: order, right-hand sides, NaN pre-check (1 on, 0 off).
void solve(benchmark::State& state, Via via) {
  int const n = static_cast<int>(state.range(0));
  int const nrhs = static_cast<int>(state.range(1));
  // The pre-check flag is global to the kernel; it is set for this case only and put back on after
  // the loop, so later benchmarks run with it on.
  LAPACKE_set_nancheck(static_cast<int>(state.range(2)));
  std::vector<double> factors = random_values(square(n), 4);
  std::vector<int> ipiv(static_cast<size_t>(n));
  // Factored once with the kernel outside the loop; the solve only reads factors and ipiv, so both
  // variants reuse them.
  LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, factors.data(), n, ipiv.data());
  std::vector<double> const rhs =
      random_values(static_cast<size_t>(n) * static_cast<size_t>(nrhs), 5);
  std::vector<double> b(rhs.size());
  for (auto _ : state) {
    // The solve writes X over b, so the right-hand sides are restored each iteration; this copy is
    // inside the timed region.
    std::memcpy(b.data(), rhs.data(), b.size() * sizeof(double));
    int const status = via == Via::entry_point
                           ? _dgetrs('N', n, nrhs, factors.data(), n, ipiv.data(), b.data(), n)
                           : LAPACKE_dgetrs(LAPACK_COL_MAJOR, 'N', n, nrhs, factors.data(), n,
                                            ipiv.data(), b.data(), n);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  LAPACKE_set_nancheck(1);
  // A solve with existing factors costs about 2n^2 flops per right-hand side: n = 1000, nrhs = 100
  // gives 2e8.
  double const flops = 2.0 * n * static_cast<double>(n) * nrhs;
  state.counters["GFLOPS"] =
      benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_dgetrs(benchmark::State& state) { solve(state, Via::entry_point); }
void BM_LAPACKE_dgetrs(benchmark::State& state) { solve(state, Via::kernel); }

// Four cases at order 1000: one and 100 right-hand sides, each with the pre-check on and then off.
void solve_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "nrhs", "nancheck"});
  for (int nrhs : {1, 100}) {
    for (int nancheck : {1, 0}) b->Args({1000, nrhs, nancheck});
  }
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_dgetrs)->Apply(solve_cases);
BENCHMARK(BM_LAPACKE_dgetrs)->Apply(solve_cases);

// --- Matrix-vector product --------------------------------------------------

// Arguments: order, letter (0 'N', 1 'T').
void product(benchmark::State& state, Via via) {
  int const n = static_cast<int>(state.range(0));
  bool const transpose = state.range(1) != 0;
  std::vector<double> const a = random_values(square(n), 6);
  std::vector<double> const x = random_values(static_cast<size_t>(n), 7);
  // y is never reset: beta = 0.5 halves it before A*x is added, so repeated calls drive it towards
  // 2*A*x instead of letting it grow without bound.
  std::vector<double> y(static_cast<size_t>(n), 0.0);
  for (auto _ : state) {
    if (via == Via::entry_point) {
      _dgemv(transpose ? 'T' : 'N', n, n, 1.0, a.data(), n, x.data(), 1, 0.5, y.data(), 1);
    } else {
      cblas_dgemv(CblasColMajor, transpose ? CblasTrans : CblasNoTrans, n, n, 1.0, a.data(), n,
                  x.data(), 1, 0.5, y.data(), 1);
    }
    benchmark::ClobberMemory();
  }
  // Two flops per element of A; the GB/s counter counts only the 8 bytes of each element of A, not
  // x or y.
  double const elements = static_cast<double>(square(n));
  state.counters["GFLOPS"] =
      benchmark::Counter(2.0 * elements * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["GB/s"] =
      benchmark::Counter(8.0 * elements * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_dgemv(benchmark::State& state) { product(state, Via::entry_point); }
void BM_cblas_dgemv(benchmark::State& state) { product(state, Via::kernel); }

void product_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "trans"});
  b->Args({4000, 0})->Args({4000, 1})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_dgemv)->Apply(product_cases);
BENCHMARK(BM_cblas_dgemv)->Apply(product_cases);

// --- Euclidean norm ---------------------------------------------------------

void norm(benchmark::State& state, Via via) {
  int const n = static_cast<int>(state.range(0));
  std::vector<double> const x = random_values(static_cast<size_t>(n), 8);
  for (auto _ : state) {
    benchmark::DoNotOptimize(via == Via::entry_point ? _dnrm2(n, x.data(), 1)
                                                     : cblas_dnrm2(n, x.data(), 1));
  }
  state.counters["GB/s"] =
      benchmark::Counter(8.0 * n * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_dnrm2(benchmark::State& state) { norm(state, Via::entry_point); }
void BM_cblas_dnrm2(benchmark::State& state) { norm(state, Via::kernel); }
// One and ten million elements, 8 MB and 80 MB of x.
BENCHMARK(BM_dnrm2)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cblas_dnrm2)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

// --- Caller threads ---------------------------------------------------------

// Every thread factorises and solves its own 200x200 systems.
void BM_lu_threads(benchmark::State& state) {
  constexpr int n = 200;
  // The seed is offset by the thread index, so each thread factors its own matrix.
  std::vector<double> const original =
      random_values(square(n), 9 + static_cast<unsigned>(state.thread_index()));
  std::vector<double> a(original.size());
  // b is not restored, so each solve takes the previous iteration's solution as its right-hand
  // side.
  std::vector<double> b(static_cast<size_t>(n), 1.0);
  std::vector<int> ipiv(static_cast<size_t>(n));
  for (auto _ : state) {
    std::memcpy(a.data(), original.data(), a.size() * sizeof(double));
    // The factorisation must come first: the solve reads the factors in a and the pivots in ipiv
    // that it has just written.
    benchmark::DoNotOptimize(_dgetrf(n, n, a.data(), n, ipiv.data()));
    benchmark::DoNotOptimize(_dgetrs('N', n, 1, a.data(), n, ipiv.data(), b.data(), n));
  }
  // Averaged over the threads: systems per second of wall time for the whole
  // process.
  state.counters["systems/s"] = benchmark::Counter(
      1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kAvgThreads);
}
// ThreadRange(1, 8) runs with 1, 2, 4 and 8 caller threads; UseRealTime bases the rate on wall
// time rather than the threads' CPU time.
BENCHMARK(BM_lu_threads)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
#ifdef OPENBLAS_VERSION
  benchmark::AddCustomContext("kernel", OPENBLAS_VERSION);
  benchmark::AddCustomContext("kernel_core", openblas_get_corename());
#endif
  benchmark::Initialize(&argc, argv);
  // An argument that is not a benchmark flag ends the run with status 1 before anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
