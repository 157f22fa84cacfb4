! The listing reports of two integrated-intensity files, written with the listing's layouts:
! f2_single_crystal.int read with Rmub 3 and unit weights (Iwg 1), and the header of
! flipping_ratios_ub.int.
! gfortran intensity_reports.f90 -o r && ./r
program intensity_reports
  implicit none
  character(len=120) :: title
  character(len=60) :: fmt
  real :: f2(2), sf2(2), sumf, sumf2, sumf2w, meanv, ub(3,3)
  integer :: i
  open(10, file='f2_single_crystal_report.txt', status='replace')
  title = 'Orthorhombic test crystal, F2 data, Mo K-alpha'
  fmt = '(3i4,2f13.4,i3,4f8.4)'
  write(10, '(a)') ' => Header of the Integrated Intensity file:'
  write(10, '(a,a)') ' -> Title: ', title
  write(10, '(a,a)') ' -> Format of data: ', fmt
  write(10, '(a,f8.4)') ' -> Wavelength (Angstr.): ', 0.7107
  write(10, '(a,a)') ' -> Type of data: ', ' F2 and Sig(F2) have been input'
  write(10, '(a,3i4,a,i2,a)') ' -> Reflection: (', 1, 0, 0, ')  of domain ', 1, ' is forbidden (excluded)'
  ! observed: 1 1 0 and 2 1 1 (its zero sigma taken as 2.0)
  f2 = (/ 120.6, 44.25 /)
  sf2 = (/ 3.2, 2.0 /)
  sumf = 0.0; sumf2 = 0.0; sumf2w = 0.0; meanv = 0.0
  do i = 1, 2
    sumf = sumf + sqrt(f2(i))
    sumf2 = sumf2 + f2(i)
    sumf2w = sumf2w + (f2(i) / sf2(i))**2
    meanv = meanv + sf2(i)**2
  end do
  meanv = meanv / 2.0
  sumf2w = sumf2w / meanv
  write(10, '(a,f4.1,a)') ' -> Reflections included only when F2>', 3.0, '* sF2'
  write(10, '(a,i6,a,i10)') ' -> Nobserv (I>n*sigma): ', 2, ' -> Total Number of reflections: ', 5
  write(10, '(3(a,f12.1))') ' -> SumF:', sumf, ' SumF2:', sumf2, ' SumF2w:', sumf2w
  write(10, '(a)') ''
  write(10, '(a)') ' => Weighting Scheme:'
  write(10, '(a)') ' => Normalized Unit(equal) weight for all reflections: w=1.0/MeanVariance'
  write(10, '(3(a,f12.1),/)') '    Mean Variance for unit Weighting:', meanv
  close(10)

  open(11, file='flipping_ratios_header.txt', status='replace')
  title = 'Flipping ratios, UB matrix and nuclear structure factors'
  fmt = '(3i4,2f10.4,i3,6f8.4)'
  ub = reshape((/ 0.20, 0.00, 0.03, 0.05, 0.25, 0.00, 0.00, 0.00, 0.24 /), (/ 3, 3 /))
  write(11, '(a)') ' => Header of the Flipping Ratios file:'
  write(11, '(a,a)') ' -> Title: ', title
  write(11, '(a,a)') ' -> Format of data: ', fmt
  write(11, '(a,f8.4)') ' -> Wavelength (Angstr.): ', 0.8430
  write(11, '(a,a)') ' -> Type of data: ', ' Flipping Ratios  R= I+/I- have been input'
  write(11, '(a,f8.4)') '   Polarization degree of beam +: ', 1.0
  write(11, '(a,f8.4)') '   Polarization degree of beam -: ', 0.95
  write(11, '(a)') '   Nuclear structure factors read from input flipping-ratios file '
  write(11, '(a,3f9.5)') ' -> Orientation Matrix (UB): ', ub(1,:)
  write(11, '(a,3f9.5)') '                             ', ub(2,:)
  write(11, '(a,3f9.5)') '                             ', ub(3,:)
  close(11)
end program intensity_reports
