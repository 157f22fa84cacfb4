// A small constant-wavelength job for the pseudo-Voigt calculation modes: one pattern, one
// phase of stored intensities (so that the structure factor is a fixed number), a monoclinic
// cell, every width, shape, shift and asymmetry term switched on, and a few reflections of
// both wavelength components. Helpers run the reflection routine over all reflections and the
// point routine over all points, and give every refinable quantity its own parameter number.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/pv_mode_point.hpp"
#include "refinement/cycle/pv_mode_reflection.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace pv_test {

using namespace Refinement_Model;
using namespace Refinement_Cycle;

// The packed reflection code: sign x (q 2^27 + t 2^24 + (h+128) 2^16 + (k+128) 2^8 + l+128),
// q the phase for phases 1 .. 8 (sign +), the phase - 8 for phases 9 .. 16 (sign -).
inline int Pack(int phase, int t, int h, int k, int l) {
    const int q = phase > 8 ? phase - 8 : phase;
    const int v = q * (1 << 27) + t * (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128);
    return phase > 8 ? -v : v;
}

// A refinable quantity: profile slot s of phase 1, pattern place s, component s of
// propagation vector 1, or the wavelength (Lambda1 with Lambda2 at its ratio).
enum class Where { Slot, Place, Vector, Wavelength };
struct Quantity {
    const char* Name;
    Where Kind;
    int Index;
    float Multiplier = 1.0f;
    float Step = 0.0f;  // step of the central difference; 0: from the value
    int Also = 0;       // a second profile slot refined with the same parameter number
    float Also_Multiplier = 1.0f;
};

struct Reflection_Entry {
    int Phase, Wavelength, h, k, l;
    float Intensity;
    float Lorentz;
    int Vector = 0;
};

struct PV_Model : ::testing::Test {
    std::vector<float> X;  // abscissae of the points
    int Nref = 0;

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {400, 20, 60, 10};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Forget_PV_Slot_Rows(Refinement_Model::Process_Job);
        Pattern_Record& p = Pattern();
        p.Lambda1 = 1.5406f;
        p.Lambda2 = 1.5444f;
        p.Ratio = 0.5f;
        p.AsyLim = 70.0f;
        p.Wdt = 12.0f;
        p.Job = 0;
        p.W_PAT = 1.0f;
        p.Pattern_Value[0] = 0.012f;   // Zero
        p.Pattern_Value[1] = 0.004f;   // SyCos
        p.Pattern_Value[2] = -0.003f;  // SySin
        p.Pattern_Value[8] = p.Lambda1;
        Phase_Record& ph = Phase[0];
        ph.Jbt = 2;
        ph.Nsym = 1;
        ph.Cen = 1;
        ph.Str = 1;
        ph.Strain_Model = 2;
        ph.Size_Model = 15;
        ph.ModS = 1;
        Slots().Contribution = 1;
        Set_Cell(5.1f, 6.3f, 7.7f, 90.0f, 103.0f, 90.0f);
        // Shift axis c*: (0, 0, 1) with its length squared through the quadratic form.
        ph.Shift_Axis = {0.0f, 0.0f, 1.0f, Slot(8)};
        Slot(1) = 0.002f;   // Scale
        Slot(3) = 0.021f;   // U
        Slot(4) = -0.012f;  // V
        Slot(5) = 0.011f;   // W
        Slot(14) = 0.045f;  // Asy1
        Slot(15) = 0.018f;  // X
        Slot(16) = 0.025f;  // Y
        Slot(33) = 0.35f;   // xi
        Slot(34) = 0.0015f; // GauSiz
        Slot(35) = 0.012f;  // Asy2
        Slot(36) = 0.03f;   // Asy3
        Slot(37) = 0.006f;  // Asy4
        Slot(38) = 0.015f;  // Shift1
        Slot(41) = 0.028f;  // S_L
        Slot(42) = 0.017f;  // D_L
        Slot(43) = 0.03f;   // U2, V2, W2
        Slot(44) = -0.01f;
        Slot(45) = 0.015f;
        const float strain[15] = {0.9f, 0.6f, 0.4f, 0.3f, 0.2f, 0.25f, 0.15f, 0.1f, 0.12f,
                                  0.05f, 0.07f, 0.03f, 0.04f, 0.02f, 0.01f};
        for (int j = 0; j < 15; ++j) Slot(18 + j) = strain[j];
        const float size[9] = {0.02f, 0.01f, -0.004f, 0.003f, 0.006f, -0.002f, 0.001f, 0.002f, 0.001f};
        for (int j = 0; j < 9; ++j) Slot(51 + j) = size[j];
        ph.Nvk = 1;
        ph.Propagation_Vectors[0] = {0.1f, 0.0f, 0.2f};
    }
    void TearDown() override {
        Forget_PV_Slot_Rows(Refinement_Model::Process_Job);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }

    static Pattern_Record& Pattern() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& Slots() { return Per_Pattern_Block[0].Phase[0]; }
    static float& Slot(int s) { return Slots().Profile_Value[std::size_t(s - 1)]; }

    static void Set_Cell(float a, float b, float c, float alpha, float beta, float gamma) {
        const double d2r = M_PI / 180.0;
        const double ca = std::cos(alpha * d2r), cb = std::cos(beta * d2r), cg = std::cos(gamma * d2r);
        const double g[3][3] = {{double(a) * a, double(a) * b * cg, double(a) * c * cb},
                                {double(a) * b * cg, double(b) * b, double(b) * c * ca},
                                {double(a) * c * cb, double(b) * c * ca, double(c) * c}};
        const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                           g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                           g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                r[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
            }
        const float metric[6] = {float(r[0][0]), float(r[1][1]), float(r[2][2]),
                                 float(2 * r[1][2]), float(2 * r[0][2]), float(2 * r[0][1])};
        for (int s = 0; s < 6; ++s) Slot(6 + s) = metric[s];
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {alpha, beta, gamma}, Phase[0].Cell, "A");
    }

    // Reflection list of pattern 1.
    void Set_Reflections(const std::vector<Reflection_Entry>& list) {
        Nref = int(list.size());
        for (int j = 0; j < Nref; ++j) {
            const Reflection_Entry& s = list[std::size_t(j)];
            Reflection_Arrays.IREFS(j, 0) = Pack(s.Phase, s.Wavelength, s.h, s.k, s.l);
            Reflection_Arrays.FF(j, 0) = s.Intensity;
            Reflection_Arrays.REFS(j, 2, 0) = s.Lorentz;
            Reflection_Arrays.IHKL(j, 0) = s.Vector;
        }
    }
    void Standard_Reflections() {
        Set_Reflections({{1, 1, 1, 0, 0, 900.0f, 1.3f},
                         {1, 2, 1, 0, 0, 900.0f, 1.3f},
                         {1, 1, 0, 1, 1, 500.0f, 1.1f},
                         {1, 1, 1, 1, -1, 400.0f, 1.0f},
                         {1, 1, 0, 0, 1, 300.0f, 1.2f, 1}});
    }

    // Gives each quantity its own parameter number (1, 2, ... in order).
    void Refine(const std::vector<Quantity>& qs) {
        for (std::size_t j = 0; j < qs.size(); ++j) {
            const Quantity& q = qs[j];
            const int number = int(j) + 1;
            switch (q.Kind) {
                case Where::Slot:
                    Slots().Profile_Param_Number[std::size_t(q.Index - 1)] = number;
                    Slots().Profile_Code[std::size_t(q.Index - 1)] = q.Multiplier;
                    break;
                case Where::Place:
                case Where::Wavelength: {
                    const int place = q.Kind == Where::Place ? q.Index : 9;
                    Pattern().Pattern_Param_Number[std::size_t(place - 1)] = number;
                    Pattern().Pattern_Code[std::size_t(place - 1)] = q.Multiplier;
                    break;
                }
                case Where::Vector:
                    Phase[0].Propagation_Vector_Param_Numbers[0][std::size_t(q.Index)] = float(number);
                    Phase[0].Propagation_Vector_Codes[0][std::size_t(q.Index)] = q.Multiplier;
                    break;
            }
            if (q.Also > 0) {
                Slots().Profile_Param_Number[std::size_t(q.Also - 1)] = number;
                Slots().Profile_Code[std::size_t(q.Also - 1)] = q.Also_Multiplier;
            }
        }
        Job.N_Refined_Parameters = int(qs.size());
    }

    // Moves a quantity by its multiplier times e.
    static void Move(const Quantity& q, float e) {
        const float d = q.Multiplier * e;
        if (q.Also > 0) Slot(q.Also) += q.Also_Multiplier * e;
        switch (q.Kind) {
            case Where::Slot: Slot(q.Index) += d; break;
            case Where::Place: Pattern().Pattern_Value[std::size_t(q.Index - 1)] += d; break;
            case Where::Vector: Phase[0].Propagation_Vectors[0][std::size_t(q.Index)] += d; break;
            case Where::Wavelength: {
                const float ratio = Pattern().Lambda2 / Pattern().Lambda1;
                Pattern().Lambda1 += d;
                Pattern().Lambda2 = Pattern().Lambda1 * ratio;
                Pattern().Pattern_Value[8] = Pattern().Lambda1;
                break;
            }
        }
    }

    void Prepare_Reflections(int* neg_g = nullptr, int* neg_l = nullptr) {
        for (int k = 1; k <= Nref; ++k) {
            int g = 0, l = 0;
            Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, k, 1, g, l);
            if (neg_g) *neg_g = std::min(*neg_g, g);
            if (neg_l) *neg_l = std::min(*neg_l, l);
        }
    }

    // Points around every reflection (from -4 to +4 widths), all with the whole list as window.
    void Points_Around_Reflections(int per_side = 16) {
        Prepare_Reflections();
        X.clear();
        for (int k = 1; k <= Nref; ++k) {
            const float p = Reflection_Arrays.REFS(k - 1, 1, 0), h = Reflection_Arrays.REFS(k - 1, 0, 0);
            for (int j = -per_side; j <= per_side; ++j) X.push_back(p + h * 4.0f * float(j) / float(per_side));
        }
        Pattern().NPTS = int(X.size());
        for (std::size_t i = 0; i < X.size(); ++i) {
            Pattern_Point_Arrays.TXV(std::int64_t(i), 0) = X[i];
            Pattern_Point_Arrays.KR(std::int64_t(i), 0) = 1 + Refinement_Limits.MaxREFLX * Nref;
        }
    }

    // YC of every point after a fresh preparation; with d, the DERIV row of every point.
    std::vector<float> Run(std::vector<std::vector<float>>* d = nullptr) {
        Prepare_Reflections();
        std::vector<float> yc(X.size());
        if (d) d->assign(X.size(), {});
        for (std::size_t i = 0; i < X.size(); ++i) {
            Profile_Point_Pseudo_Voigt(Refinement_Model::Process_Job, int(i) + 1, 1, X[i]);
            yc[i] = Pattern_Point_Arrays.YC(std::int64_t(i), 0);
            if (d)
                (*d)[i].assign(Parameter_Arrays.DERIV.begin(),
                               Parameter_Arrays.DERIV.begin() + Job.N_Refined_Parameters);
        }
        return yc;
    }

    // Every quantity's analytic derivative of the pattern against central differences of YC,
    // as the relative error of the whole derivative profile.
    void Check_Derivatives(const std::vector<Quantity>& qs, const std::vector<double>& tolerance) {
        Refine(qs);
        std::vector<std::vector<float>> d;
        Run(&d);
        const int npar = Job.N_Refined_Parameters;
        Job.N_Refined_Parameters = 0;
        for (std::size_t j = 0; j < qs.size(); ++j) {
            const Quantity& q = qs[j];
            float e = 1.0e-3f;
            if (q.Kind == Where::Slot) e = std::max(2.0e-4f, 1.0e-2f * std::fabs(Slot(q.Index)));
            if (q.Kind == Where::Slot && q.Index >= 6 && q.Index <= 11) e = 2.0e-4f * std::max(std::fabs(Slot(q.Index)), 1.0e-2f);
            if (q.Kind == Where::Wavelength) e = 2.0e-4f;
            if (q.Step > 0.0f) e = q.Step;
            Move(q, e);
            const std::vector<float> up = Run();
            Move(q, -2.0f * e);
            const std::vector<float> down = Run();
            Move(q, e);
            double num = 0.0, den = 0.0;
            for (std::size_t i = 0; i < X.size(); ++i) {
                const double fd = (double(up[i]) - double(down[i])) / (2.0 * double(e));
                num += (d[i][j] - fd) * (d[i][j] - fd);
                den += fd * fd;
            }
            ASSERT_GT(den, 0.0) << q.Name << ": the quantity does not change the pattern";
            EXPECT_LT(std::sqrt(num / den), tolerance[j]) << q.Name;
        }
        Job.N_Refined_Parameters = npar;
    }
};

}  // namespace pv_test
