! Expected output of the pattern writers, written by gfortran with the layouts' own edit
! descriptors: the instrument layout (with standard deviations) of a 9-point pattern and the
! integer-counts layout of a 25-point one.
! Build and run in this directory:
!   gfortran -o /tmp/pattern_write_layouts pattern_write_layouts.f90 && /tmp/pattern_write_layouts
program pattern_write_layouts
  implicit none
  real :: y(25), s(25), x_min, step
  integer :: i

  do i = 0, 24
    y(i + 1) = 100.25 + 3.5 * real(i)
    if (mod(i, 3) == 0) y(i + 1) = y(i + 1) - 250.0
    s(i + 1) = 0.5 + 0.25 * real(mod(i, 7))
  end do
  x_min = 10.0
  step = 0.05

  open (10, file='pattern_write_instrument.expected', status='replace')
  s(1) = sqrt(4.0)
  write (10, '(a)') 'Y2O3 at 295 K'
  write (10, '(a,1x,a,a,f10.5)') 'neutrons_cw', '2theta', ', Wavelength (angstroms): ', 1.594
  write (10, '(a)') '! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor'
  write (10, '(i6,1x,2f10.3,i5,2f18.1)') 9, 295.5, 300.25, 1, 2000000.0, 1000000.0
  write (10, '(3f12.5)') x_min, step, x_min + 8.0 * step
  write (10, '(8f14.2)') y(1:9)
  write (10, '(8f14.2)') s(1:9)
  close (10)

  open (11, file='pattern_write_counts.expected', status='replace')
  y(1) = 2.5
  y(2) = -2.5
  y(3) = 123456789.0
  write (11, '(1x,f14.6,1x,f14.6,1x,f14.6,2x,a)') x_min, step, x_min + 24.0 * step, 'Y2O3 at 295 K'
  write (11, '(10i8)') (nint(y(i)), i = 1, 25)
  close (11)
end program pattern_write_layouts
