! Expected listing (unit 7) and summary (unit 8) lines of two closing profile blocks of a phase
! in a pattern, for the values the tests set, in single precision as the model's:
!   axes3_listing.txt, axes3_summary.txt  orientation function 3, three axes: r and fractions
!                       after the shift (1.15, 0.8), (3.2, 0.6), (-0.05, 0.1 not refined); the
!                       last fraction listed as 1 - (0.8 + 0.6);
!   axes2_listing.txt   orientation function 2, two axes: fractions -0.02 and 1.2 after the
!                       shift, the first pulled back to 0.03 and the second listed as 1 - 0.03;
!   special_cw.txt      special reflections of phase 2 (after phase 1's two) in a
!                       constant-wavelength pattern;
!   special_tof.txt     one special reflection in a time-of-flight pattern.
! A refined slot s has value v + m vx, with m = 1 and R_pr = 1, and deviation sqrt(var).
! gfortran profile_blocks.f90 -o blocks && ./blocks
program profile_blocks
  implicit none
  real :: h(3, 3), r(3), sr(3), f(3), sf(3), v(10), s
  integer :: a, j, q, k, idx(4, 2)
  character(len=*), parameter :: title = ' =>  March-Dollase multi-axial model for preferred orientation '
  character(len=*), parameter :: ndir = '     Number of Preferred Orientation Directions: '
  character(len=*), parameter :: nstep = '     Number of Steps for Integration of cones around (hkl): '
  character(len=*), parameter :: cols = '     Pref-hkl         March-Dollase(r)          Fraction  '
  character(len=*), parameter :: sp1 = ' => Parameters of special reflections selected by the user:'
  character(len=*), parameter :: sp2 = '   h   k   l  nvk      D-HG^2      Sigma       D-HL       Sigma       Shift       Sigma'
  character(len=*), parameter :: sp3 = '     Del_U/sig1    Sigma     Del_Y/gam2    Sigma'

  ! ---------------------------------------------------------------- three axes, Nor 3
  h(:, 1) = (/ 1.0, 0.0, 0.0 /)
  h(:, 2) = (/ 0.0, 0.0, 1.0 /)
  h(:, 3) = (/ 1.0, 1.0, 1.0 /)
  r(1) = 1.1 + 0.05;   sr(1) = sqrt(abs(4.0e-4))
  r(2) = 3.1 + 0.1;    sr(2) = sqrt(abs(9.0e-4))
  r(3) = 0.05 + (-0.1); sr(3) = sqrt(abs(1.0e-4))
  f(1) = 0.75 + 0.05;  sf(1) = sqrt(abs(2.5e-3))
  f(2) = 0.5 + 0.1;    sf(2) = sqrt(abs(3.6e-3))
  f(3) = 1.0 - (f(1) + f(2)); sf(3) = 0.0
  open(7, file='axes3_listing.txt', status='replace')
  open(8, file='axes3_summary.txt', status='replace')
  do k = 7, 8
    write(k, '(/,/,A,/,A,I5)') title, ndir, 3
    write(k, '(A,I5)') nstep, 12
    write(k, '(A)') cols
    do a = 1, 3
      write(k, '(3F6.2,F12.4,F9.4,F12.4,F9.4)') h(:, a), r(a), sr(a), f(a), sf(a)
    end do
  end do
  close(7)
  close(8)

  ! ---------------------------------------------------------------- two axes, Nor 2
  h(:, 1) = (/ 1.0, 1.0, 0.0 /)
  h(:, 2) = (/ -1.0, 0.5, 2.0 /)
  r(1) = 1.0;  sr(1) = 0.0
  r(2) = 0.9;  sr(2) = 0.0
  f(1) = 0.03 + (-0.05); sf(1) = sqrt(abs(1.0e-4))
  f(2) = 1.0 - (f(1) + 0.05); sf(2) = sqrt(abs(4.0e-4))
  open(7, file='axes2_listing.txt', status='replace')
  write(7, '(/,/,A,/,A,I5)') title, ndir, 2
  write(7, '(A)') cols
  do a = 1, 2
    write(7, '(3F6.2,F12.4,F9.4,F12.4,F9.4)') h(:, a), r(a), sr(a), f(a), sf(a)
  end do
  close(7)

  ! ---------------------------------------------------------------- special reflections, CW
  ! Phase q's slot s holds 0.001 s q - 0.05; the first parameter of reflection j is refined with
  ! vx = 0.002 j and var = 4.0e-6 (j = 1) or 9.0e-6 (j = 2). Phase 2's reflections follow
  ! phase 1's two: slots 108 .. 117.
  idx(:, 1) = (/ 1, 1, 0, 0 /)
  idx(:, 2) = (/ -2, 0, 3, 1 /)
  q = 2
  open(7, file='special_cw.txt', status='replace')
  write(7, '(/,/,A,/,A)') sp1, sp2 // sp3
  do j = 1, 2
    do k = 1, 5
      a = 97 + 5 * (2 + j - 1) + k
      v(2 * k - 1) = 0.001 * a * q - 0.05
      v(2 * k) = 0.0
    end do
    if (j == 1) then
      s = 4.0e-6
    else
      s = 9.0e-6
    end if
    v(1) = v(1) + 0.002 * j
    v(2) = sqrt(abs(s))
    write(7, '(3I4,I5,10F12.5)') idx(:, j), v
  end do
  close(7)

  ! ---------------------------------------------------------------- special reflections, TOF
  ! One phase, Furth 2 (slots from 100), reflection (0 0 12) nvk 0; the values 123.4567 k.
  open(7, file='special_tof.txt', status='replace')
  write(7, '(/,/,A,/,A)') sp1, sp2 // sp3
  do k = 1, 5
    v(2 * k - 1) = 123.4567 * k
    v(2 * k) = 0.0
  end do
  write(7, '(3I4,I5,2F12.3,8F12.5)') 0, 0, 12, 0, v
  close(7)
end program profile_blocks
