! The generation report of a cubic phase (a = 4.1 A, P m -3 m, 15 reflections) on an S pattern
! from 0.2 to 1.0 (sin(theta)/lambda from 0.1 to 0.5), written with the listing's layouts.
! gfortran generation_report.f90 -o g && ./g > generation_report.txt
program generation_report
  implicit none
  real :: smin, smax, dmax, dmin, xmax
  smin = 0.2 / 2.0
  smax = 1.0 / 2.0
  dmax = 0.5 / smin
  dmin = 0.5 / smax
  xmax = 1.0
  write(*, '(a)') ''
  write(*, '(a,a,a,i3)') ' => Laue symmetry ', 'm-3m ', ' will be used to generate HKL for pattern# ', 1
  write(*, '(a,f8.4,a,f8.4,a)') ' => Reflections generated between S(1/d)min:', 1.0/dmax, &
        ' A-1 and S(1/d)max:', 1.0/dmin, ' A-1'
  write(*, '(a,f8.4,a,f8.4,a)') ' =>                                    dmax:', dmax, &
        ' A   and      dmin:', dmin, ' A'
  write(*, '(a,i6)') ' => The number of reflections generated is: ', 15
  write(*, '(a,f14.4)') ' => The max. scatt. variable (gen.ref.) is: ', xmax
  write(*, '(a)') ' => (hkl) progenitors generated from space group symbol'
  write(*, '(a)') '     a file with hkl-satellites relevant to the present model'
  write(*, '(a)') '     will be written'
  write(*, '(a)') ''
end program generation_report
